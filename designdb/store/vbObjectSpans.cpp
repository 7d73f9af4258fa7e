/*
 * Indexes byte spans by page, so that a range query reads only the lists of the pages it covers.
 * Set files a copy of a span under each page from its first to its last, so Find needs only the
 * first page's list, while Overlapping and Addresses must count a span once. The pages listed
 * since the last Clear are remembered, which spares Clear and Addresses a walk over all lists.
 */
#include "store/vbObjectSpans.h"

#include <algorithm>
#include <functional>

// The reference holds only until a later call grows m_Lists.
std::vector<vbObjectSpans::Span>& vbObjectSpans::List(long long page) {
  const std::size_t p = static_cast<std::size_t>(page);
  if (p >= m_Lists.size()) {
    m_Lists.resize(p + 1);
    m_Listed.resize(p + 1, false);
  }
  if (!m_Listed[p]) {
    // Stays set when Erase empties the list: a page entered twice in m_Used would make Addresses
    // repeat its spans.
    m_Listed[p] = true;
    m_Used.push_back(page);
  }
  return m_Lists[p];
}

bool vbObjectSpans::Find(long long address, long long& length, long long* tag) const {
  const std::size_t p = static_cast<std::size_t>(FirstPage(address));
  if (address < 0 || p >= m_Lists.size()) return false;
  for (const Span& s : m_Lists[p])
    if (s.address == address) {
      length = s.length;
      if (tag) *tag = s.tag;
      return true;
    }
  return false;
}

void vbObjectSpans::Set(long long address, long long length, long long tag) {
  if (address < 0 || length < 0) return; // no object lies there
  // The old span may reach other pages than the new one, so its copies go first.
  Erase(address);
  const Span span{address, length, tag};
  for (long long p = FirstPage(address); p <= LastPage(span); ++p) List(p).push_back(span);
  ++m_nCount;
}

void vbObjectSpans::Erase(long long address) {
  long long length = 0;
  if (!Find(address, length)) return;
  const Span span{address, length, 0};
  for (long long p = FirstPage(address); p <= LastPage(span); ++p) {
    std::vector<Span>& list = m_Lists[static_cast<std::size_t>(p)];
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i].address == address) {
        // Order within a list is not kept; the queries sort their results.
        list[i] = list.back();
        list.pop_back();
        break;
      }
  }
  --m_nCount;
}

void vbObjectSpans::Clear() {
  for (long long p : m_Used) {
    m_Lists[static_cast<std::size_t>(p)].clear();
    m_Listed[static_cast<std::size_t>(p)] = false;
  }
  m_Used.clear();
  m_nCount = 0;
}

void vbObjectSpans::Hits::Add(long long address) {
  if (m_More.empty() && m_nCount < kInPlace) {
    m_InPlace[m_nCount++] = address;
    return;
  }
  // The in-place addresses move along, so that SortDescending finds one contiguous run.
  if (m_More.empty()) m_More.assign(m_InPlace, m_InPlace + m_nCount);
  m_More.push_back(address);
  ++m_nCount;
}

void vbObjectSpans::Hits::SortDescending() {
  long long* first = m_More.empty() ? m_InPlace : m_More.data();
  std::sort(first, first + m_nCount, std::greater<long long>());
}

void vbObjectSpans::Overlapping(long long at, long long n, bool checksumOnly, Hits& out) const {
  if (m_nCount == 0 || n <= 0 || at < 0) return;
  const long long firstPage = FirstPage(at);
  const long long lastPage = std::min(FirstPage(at + n - 1), static_cast<long long>(m_Lists.size()) - 1);
  // A span on pages 2 to 4 and a range on pages 3 to 5 meet first on page 3, where the span is
  // counted.
  for (long long p = firstPage; p <= lastPage; ++p)
    for (const Span& s : m_Lists[static_cast<std::size_t>(p)]) {
      // Listed under every page it touches: counted at the first of those
      // that the range shares.
      if (std::max(FirstPage(s.address), firstPage) != p) continue;
      // With address 100 and length 20, the bytes tested are 100 to 123, or 120 to 123 for
      // checksumOnly; a range of 5 bytes at 110 hits only the former.
      const long long from = checksumOnly ? s.address + s.length : s.address;
      if (from < at + n && s.address + s.length + 4 > at) out.Add(s.address);
    }
  if (out.Size() > 1) out.SortDescending();
}

std::vector<long long> vbObjectSpans::Addresses() const {
  std::vector<long long> all;
  all.reserve(m_nCount);
  for (long long p : m_Used)
    for (const Span& s : m_Lists[static_cast<std::size_t>(p)])
      if (FirstPage(s.address) == p) all.push_back(s.address);
  std::sort(all.begin(), all.end());
  return all;
}
