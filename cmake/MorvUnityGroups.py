#!/usr/bin/env python3
"""Groups a target's sources into unity batches that cannot clash.

A unity build compiles several source files as one translation unit, so the
names each file declares at namespace scope for itself alone (unnamed
namespaces, static functions, const variables, types, aliases) meet. Two
files that declare the same name would either fail to compile or, worse,
form one overload set in which a call of one file quietly picks the other
file's function. This script reads each file's namespace-scope declarations
and puts two files in one batch only when they share no declared name, use
the same using-directives and neither defines a macro. Files outside every
batch are compiled alone.

Usage: MorvUnityGroups.py BATCH_SIZE SOURCE...
Prints one line per batched source: "<group number> <source>".
"""
import re
import sys

KEYWORDS = set("""
alignas alignof and asm auto bool break case catch char char8_t char16_t char32_t class
co_await co_return co_yield concept const consteval constexpr constinit const_cast continue
decltype default delete do double dynamic_cast else enum explicit export extern false float
for friend goto if inline int long mutable namespace new noexcept not nullptr operator or
private protected public register reinterpret_cast requires return short signed sizeof
static static_assert static_cast struct switch template this thread_local throw true try
typedef typeid typename union unsigned using virtual void volatile wchar_t while
""".split())

TOKEN = re.compile(r"[A-Za-z_]\w*|::|->|\.\.\.|[<>]=?|==|!=|&&|\|\||[-+*/%^&|!=~]=?|.", re.S)


def strip(text):
    """Removes comments and literals; returns (code, macros defined)."""
    out, macros, i, n = [], set(), 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#":
            j = i
            while True:  # a directive runs to the end of its last continued line
                k = text.find("\n", j)
                if k < 0:
                    k = n
                if k > 0 and text[k - 1] == "\\":
                    j = k + 1
                    continue
                break
            m = re.match(r"#\s*define\s+(\w+)", text[i:k])
            if m:
                macros.add(m.group(1))
            i = k
            continue
        if c == "\n":
            line_start = True
            out.append(c)
            i += 1
            continue
        if not c.isspace():
            line_start = False
        if text.startswith("//", i):
            k = text.find("\n", i)
            i = n if k < 0 else k
            continue
        if text.startswith("/*", i):
            k = text.find("*/", i + 2)
            i = n if k < 0 else k + 2
            out.append(" ")
            continue
        m = re.match(r'(?:u8|u|U|L)?R"([^(\s]*)\(', text[i:i + 24])
        if m and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            end = text.find(")" + m.group(1) + '"', i + m.end())
            i = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""')
            continue
        if c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum():  # digit separator 1'000
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            out.append('""')
            continue
        out.append(c)
        i += 1
    return "".join(out), macros


def declarations(path):
    """Names declared at namespace scope: {name: what}, using-directives, macros."""
    with open(path, encoding="utf-8", errors="replace") as f:
        code, macros = strip(f.read())
    tokens = [t for t in TOKEN.findall(code) if not t.isspace()]
    names, directives = {}, set()
    scopes = []  # "ns" or "block"
    stmt = []

    def declare(name, what):
        if name and name not in KEYWORDS and not re.fullmatch(r"[A-Z][A-Z0-9_]*", name):
            # Two files may repeat the same alias or using-declaration; any
            # other repetition is a clash.
            prev = names.get(name)
            names[name] = what if prev in (None, what) else "clash"

    def head(s):
        """Declares what the statement s (tokens before ';' or '{') declares."""
        while s and s[0] in ("template", "extern", "[", "]"):
            if s[0] == "template" and len(s) > 1 and s[1] == "<":
                depth, k = 0, 1
                for k in range(1, len(s)):
                    depth += {"<": 1, ">": -1}.get(s[k], 0)
                    if depth == 0:
                        break
                s = s[k + 1:]
            else:
                s = s[1:]
        if not s:
            return
        if s[0] == "using":
            if len(s) > 1 and s[1] == "namespace":
                directives.add("".join(s[2:]))
            elif len(s) > 2 and s[2] == "=":
                declare(s[1], "alias " + "".join(s[3:]))
            else:
                declare(s[-1], "using " + "".join(s[1:]))
            return
        if s[0] == "namespace" and len(s) > 2 and s[2] == "=":
            declare(s[1], "namespace " + "".join(s[3:]))
            return
        for k, t in enumerate(s):
            if t in ("class", "struct", "union", "enum"):
                rest = [x for x in s[k + 1:] if x not in ("class", "struct", "final")]
                if rest and re.fullmatch(r"[A-Za-z_]\w*", rest[0]):
                    declare(rest[0], "type")
                return
            if t in ("(", "=", "[", "{") or k == len(s) - 1:
                if t not in ("(", "=", "[", "{"):
                    k += 1  # a plain declaration: the name is the last token
                if k == 0:
                    return
                name = s[k - 1]
                if k >= 2 and s[k - 2] == "::":
                    return  # a member or a qualified name, declared elsewhere
                if k >= 2 and s[k - 2] == "operator":
                    name = "operator" + name
                elif name == ">" or name == "<" or not re.fullmatch(r"[A-Za-z_]\w*|operator\W+", name):
                    # operator<< and the like
                    if "operator" in s[:k]:
                        name = "operator" + "".join(s[s.index("operator") + 1:k])
                    else:
                        return
                declare(name, "entity")
                return

    i = 0
    while i < len(tokens):
        t = tokens[i]
        at_namespace_scope = all(s == "ns" for s in scopes)
        if t == "{":
            if at_namespace_scope and stmt and (stmt[0] == "namespace" or
                                                (stmt[0] == "extern" and set(stmt[1:]) == {'"'})):
                scopes.append("ns")
                stmt = []
            else:
                if at_namespace_scope:
                    head(stmt)
                    function_body = "(" in stmt and "=" not in stmt
                    stmt = [] if function_body else ["{...}"]
                scopes.append("block")
        elif t == "}":
            if scopes:
                scopes.pop()
            if all(s == "ns" for s in scopes) and stmt == ["{...}"]:
                stmt = ["{...}"]
        elif at_namespace_scope:
            if t == ";":
                if stmt and stmt[0] != "{...}":
                    head(stmt)
                stmt = []
            else:
                stmt.append(t)
        i += 1
    return names, directives, macros


def main():
    batch = int(sys.argv[1])
    sources = sys.argv[2:]
    info = {}
    for s in sources:
        if s.endswith((".cpp", ".cc", ".cxx", ".c")):
            try:
                info[s] = declarations(s)
            except OSError:
                pass
    groups = []  # [members, names, directives]
    for s in sources:
        if s not in info:
            continue
        names, directives, macros = info[s]
        if macros:
            continue  # a macro would reach the files after it: alone
        for g in groups:
            if len(g[0]) >= batch or g[2] != directives:
                continue
            if any(n in g[1] and (g[1][n] != w or w == "clash" or w in ("entity", "type"))
                   for n, w in names.items()):
                continue
            g[0].append(s)
            g[1].update(names)
            break
        else:
            groups.append([[s], dict(names), directives])
    for number, g in enumerate(groups):
        if len(g[0]) > 1:
            for s in g[0]:
                print(number, s)


if __name__ == "__main__":
    main()
