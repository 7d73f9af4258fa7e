#include "store/vbPager.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>

#include "store/vbFileIO.h"

vbPager::~vbPager() { Close(); }

vbPager::Slab::Slab() {
  // Twice the size, so that an aligned slab lies within; the rest is given
  // back.
  void* raw = mmap(nullptr, 2 * kSlabBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kSlabBytes - 1) & ~(std::uintptr_t(kSlabBytes) - 1);
  if (aligned > start) munmap(raw, aligned - start);
  if (aligned + kSlabBytes < start + 2 * kSlabBytes)
    munmap(reinterpret_cast<void*>(aligned + kSlabBytes), start + 2 * kSlabBytes - aligned - kSlabBytes);
  m_pMemory = reinterpret_cast<void*>(aligned);
  // Hints only: where they are not known the pages come one fault at a time.
  madvise(m_pMemory, kSlabBytes, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
  madvise(m_pMemory, kSlabBytes, MADV_POPULATE_WRITE);
#endif
  for (std::size_t i = 0; i < kPages; ++i) new (At(i)) Page;
}

vbPager::Slab::~Slab() { munmap(m_pMemory, kSlabBytes); }

struct vbPager::SlabPool {
  std::mutex lock;
  std::vector<std::unique_ptr<Slab>> slabs;
};

vbPager::SlabPool& vbPager::Pool() {
  // Made once and never destroyed: a file may close while the process ends,
  // after the destructors of its statics ran.
  static SlabPool* pool = new SlabPool;
  return *pool;
}

std::unique_ptr<vbPager::Slab> vbPager::TakeSlab() {
  {
    SlabPool& pool = Pool();
    std::lock_guard<std::mutex> hold(pool.lock);
    if (!pool.slabs.empty()) {
      std::unique_ptr<Slab> slab = std::move(pool.slabs.back());
      pool.slabs.pop_back();
      return slab;
    }
  }
  return std::make_unique<Slab>();
}

void vbPager::GiveBack(std::vector<std::unique_ptr<Slab>>& slabs) {
  SlabPool& pool = Pool();
  std::lock_guard<std::mutex> hold(pool.lock);
  for (std::unique_ptr<Slab>& slab : slabs)
    if (pool.slabs.size() < kPooledSlabs) pool.slabs.push_back(std::move(slab));
  slabs.clear(); // those the pool did not take are unmapped
}

bool vbPager::Open(const std::string& path, bool writable, bool create) {
  Close();
  m_nFd = vbio::Open(path, writable, create);
  if (m_nFd < 0) return false;
  m_sPath = path;
  struct stat st;
  if (fstat(m_nFd, &st) == 0) {
    m_nDevice = static_cast<unsigned long long>(st.st_dev);
    m_nInode = static_cast<unsigned long long>(st.st_ino);
  }
  DropAll();
  return true;
}

void vbPager::Close() {
  Forget(false);
  m_Spare.clear();
  GiveBack(m_Slabs);
  m_Originals.clear();
  m_Copied.clear();
  m_bWroteBack = false;
  m_Stamp = vbio::FileStamp();
  vbio::Close(m_nFd);
  m_nFd = -1;
  m_nLength = m_nDiskLength = m_nOriginalLength = 0;
}

void vbPager::Forget(bool keepChanged) {
  for (auto& p : m_Pages) {
    if (!p || (keepChanged && p->changed)) continue;
    if (p->changed) --m_nChanged;
    p->changed = false;
    m_Spare.push_back(std::move(p));
    --m_nCached;
  }
  if (!keepChanged) m_Pages.clear();
}

void vbPager::DropClean() {
  if (m_nChanged == 0) {
    DropAll();
    return;
  }
  Forget(true);
}

void vbPager::DropAll() {
  Forget(false);
  m_Stamp = vbio::FileStamp();
  m_Originals.clear();
  m_Copied.clear();
  m_bWroteBack = false;
  const long long size = m_nFd >= 0 ? vbio::Size(m_nFd) : 0;
  m_nLength = m_nDiskLength = m_nOriginalLength = size > 0 ? size : 0;
}

vbPager::PagePtr vbPager::NewPage() {
  // What the file does not fill is zeroed by Fetch.
  if (m_Spare.empty()) {
    m_Slabs.push_back(TakeSlab());
    for (std::size_t i = Slab::kPages; i-- > 0;) m_Spare.push_back(PagePtr(m_Slabs.back()->At(i)));
  }
  PagePtr page = std::move(m_Spare.back());
  m_Spare.pop_back();
  return page;
}

vbPager::Page* vbPager::Fetch(long long index, bool load) {
  // A third page read right after the one read before it is taken for a
  // scan (two could be one object across a page boundary): the pages that
  // follow on disk, as long as none of them is cached, come in the same read
  // (at most kReadAhead pages in all).
  m_nInOrder = index == m_nLastFetched + 1 ? m_nInOrder + 1 : 0;
  std::size_t count = 1;
  if (load && m_nInOrder >= 2)
    while (count < kReadAhead) {
      const long long next = index + static_cast<long long>(count);
      if (next * kPageSize >= m_nDiskLength ||
          (static_cast<std::size_t>(next) < m_Pages.size() && m_Pages[static_cast<std::size_t>(next)]))
        break;
      ++count;
    }
  if (static_cast<std::size_t>(index) + count > m_Pages.size())
    m_Pages.resize(static_cast<std::size_t>(index) + count);
  PagePtr pages[kReadAhead];
  vbio::Buffer buffers[kReadAhead];
  std::size_t want = 0; // bytes of the file the pages cover
  for (std::size_t i = 0; i < count; ++i) {
    pages[i] = NewPage();
    const long long offset = (index + static_cast<long long>(i)) * kPageSize;
    const long long k = load ? std::min(kPageSize, std::max(0LL, m_nDiskLength - offset)) : 0;
    buffers[i] = {pages[i]->bytes, static_cast<std::size_t>(k)};
    want += static_cast<std::size_t>(k);
  }
  std::size_t got = 0;
  if (want > 0) {
    const long long r = vbio::ReadAt(m_nFd, buffers, count, index * kPageSize);
    if (r < 0) {
      for (std::size_t i = 0; i < count; ++i) m_Spare.push_back(std::move(pages[i]));
      return nullptr;
    }
    got = static_cast<std::size_t>(r);
  }
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t filled = std::min(got, buffers[i].n);
    got -= filled;
    std::memset(pages[i]->bytes + filled, 0, sizeof pages[i]->bytes - filled);
    m_Pages[static_cast<std::size_t>(index) + i] = std::move(pages[i]);
  }
  m_nCached += count;
  m_nLastFetched = index + static_cast<long long>(count) - 1;
  return m_Pages[static_cast<std::size_t>(index)].get();
}

bool vbPager::Read(void* buffer, std::size_t n, long long offset) {
  unsigned char* out = static_cast<unsigned char*>(buffer);
  return View(n, offset, [&](const unsigned char* bytes, std::size_t k) {
    std::memcpy(out, bytes, k);
    out += k;
  });
}

bool vbPager::Write(const void* buffer, std::size_t n, long long offset) {
  if (offset < 0) return false;
  const unsigned char* in = static_cast<const unsigned char*>(buffer);
  while (n > 0) {
    const long long index = offset / kPageSize;
    const long long at = offset - index * kPageSize;
    const std::size_t k = static_cast<std::size_t>(std::min<long long>(kPageSize - at, n));
    Page* page = Get(index, true);
    if (!page) return false;
    if (std::memcmp(page->bytes + at, in, k) != 0) {
      // The page's original bytes are needed only when this change reaches
      // below the length the file had when the transaction began: above it
      // the roll-back's truncation restores the file. Earlier changes of the
      // page lay above it, so the bytes below are still the original ones.
      const std::size_t i = static_cast<std::size_t>(index);
      if (m_bJournaled && offset < m_nOriginalLength && (i >= m_Copied.size() || !m_Copied[i])) {
        const long long start = index * kPageSize;
        const long long keep = std::min(kPageSize, m_nOriginalLength - start);
        m_Originals.push_back({start, std::vector<unsigned char>(page->bytes, page->bytes + keep)});
        if (i >= m_Copied.size()) m_Copied.resize(i + 1);
        m_Copied[i] = true;
      }
      if (!page->changed) {
        page->changed = true;
        ++m_nChanged;
      }
      std::memcpy(page->bytes + at, in, k);
    }
    offset += static_cast<long long>(k);
    in += k;
    n -= k;
    m_nLength = std::max(m_nLength, offset);
  }
  return true;
}

std::vector<vbPager::Original> vbPager::TakeOriginals() {
  std::vector<Original> taken;
  taken.swap(m_Originals);
  return taken;
}

bool vbPager::HasChangedAppended() const {
  for (std::size_t i = FirstAppended(); i < m_Pages.size(); ++i)
    if (m_Pages[i] && m_Pages[i]->changed) return true;
  return false;
}

bool vbPager::WriteBackAppended() {
  const std::size_t first = FirstAppended();
  if (!WriteBackFrom(first)) return false;
  // Let go at once, for the next appended pages to fill: the memory a large
  // append goes through stays as small as the threshold that sends it out.
  for (std::size_t i = first; i < m_Pages.size(); ++i) {
    PagePtr& p = m_Pages[i];
    if (!p || p->changed) continue;
    m_Spare.push_back(std::move(p));
    --m_nCached;
  }
  return true;
}

bool vbPager::WriteBackFrom(std::size_t firstPage) {
  std::size_t i = firstPage;
  while (m_nChanged > 0 && i < m_Pages.size()) {
    if (!m_Pages[i] || !m_Pages[i]->changed) {
      ++i;
      continue;
    }
    // A run of consecutive changed pages goes to the file in one write,
    // gathered from the pages where they lie.
    std::size_t end = i;
    std::size_t bytes = 0;
    m_Pieces.clear();
    const long long start = static_cast<long long>(i) * kPageSize;
    while (end < m_Pages.size() && m_Pages[end] && m_Pages[end]->changed) {
      const long long from = static_cast<long long>(end) * kPageSize;
      const long long k = std::min(kPageSize, m_nLength - from);
      if (k <= 0) break;
      m_Pieces.push_back({m_Pages[end]->bytes, static_cast<std::size_t>(k)});
      bytes += static_cast<std::size_t>(k);
      ++end;
    }
    if (end == i) { // a changed page wholly past the length: nothing of it is written
      m_Pages[i]->changed = false;
      --m_nChanged;
      ++i;
      continue;
    }
    m_bWroteBack = true;
    if (!vbio::WriteAt(m_nFd, m_Pieces.data(), m_Pieces.size(), start)) return false;
    for (std::size_t j = i; j < end; ++j) m_Pages[j]->changed = false;
    m_nChanged -= end - i;
    m_nDiskLength = std::max(m_nDiskLength, start + static_cast<long long>(bytes));
    i = end;
  }
  return true;
}

void vbPager::StartSync() {
  if (m_nFd >= 0) vbio::StartSync(m_nFd);
}

bool vbPager::Sync() { return m_nFd < 0 || vbio::Sync(m_nFd); }

void vbPager::Remember() {
  if (!vbio::Stamp(m_nFd, m_Stamp)) m_Stamp = vbio::FileStamp();
}

bool vbPager::SameOnDisk() const {
  vbio::FileStamp now;
  return m_Stamp.length >= 0 && vbio::Stamp(m_nFd, now) && now == m_Stamp;
}

void vbPager::EndTransaction() {
  m_Originals.clear();
  m_Copied.clear();
  m_bWroteBack = false;
  m_nOriginalLength = m_nDiskLength;
}
