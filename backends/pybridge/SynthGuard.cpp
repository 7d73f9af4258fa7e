/*
 * Checks synthetic functions inside the interpreter and loads the accepted ones as one module.
 * LoadGuarded has GuardModule set up a Python script, passes it the definitions as a list of
 * tuples and turns an exception into the last-error text. The script parses each source into a
 * syntax tree, refuses what it does not list, rewrites the rest so that computed values are
 * floats, compiles the trees together and enters the module in sys.modules. The checker itself is
 * kept in that same table and not in a C++ variable, so it goes with the interpreter that holds
 * it.
 */
#include "pybridge/SynthGuard.h"

#include "pybridge/PyBridge.h"
#include "pybridge/PyRef.h"

#include "journal/Journal.h"

using pybridge::detail::PyRef;

namespace {
// The checker runs in a module of its own with the ordinary builtins; only
// the user's expressions run without them.
constexpr const char* kGuardModule = "_morvanite_synth_guard";

// load passes all definitions through function before it compiles, and enters the module last, so
// a refusal leaves an older module of that name in place. visit accepts listed nodes and otherwise
// ends in refuse; it may return a new node, so its caller must store the result. For example, w*h
// + 1 becomes _morv_number(_morv_number(w*h) + 1.0), and a += 1 becomes a = _morv_number(a + 1.0).
// A plain assignment adds its names to locals after visiting the value, so a = a + 1 is refused
// while a is unknown. The index in w[0] stays an int, as a tuple needs.
constexpr const char* kGuardSource = R"PY(
import ast, math, sys, types

kFunctions = ('acos', 'acosh', 'asin', 'asinh', 'atan', 'atan2', 'atanh', 'ceil', 'copysign', 'cos',
              'cosh', 'degrees', 'erf', 'erfc', 'exp', 'expm1', 'fabs', 'floor', 'fmod', 'gamma',
              'hypot', 'lgamma', 'log', 'log10', 'log1p', 'log2', 'pow', 'radians', 'sin', 'sinh',
              'sqrt', 'tan', 'tanh', 'trunc')
FUNCTIONS = {name: getattr(math, name) for name in kFunctions}
FUNCTIONS.update(abs=abs, min=min, max=max)
CONSTANTS = {'pi': math.pi, 'e': math.e}
ARITHMETIC = (ast.Add, ast.Sub, ast.Mult, ast.Div, ast.FloorDiv, ast.Mod, ast.Pow)
SIGNS = (ast.UAdd, ast.USub)
COMPARISONS = (ast.Eq, ast.NotEq, ast.Lt, ast.LtE, ast.Gt, ast.GtE)
KINDS = ((ast.Import, 'an import'), (ast.ImportFrom, 'an import'), (ast.Attribute, 'an attribute access'),
         (ast.Lambda, 'a lambda'), (ast.NamedExpr, 'an assignment inside an expression'),
         (ast.AnnAssign, 'an annotated assignment'),
         (ast.FunctionDef, 'a function definition'), (ast.AsyncFunctionDef, 'a function definition'),
         (ast.ClassDef, 'a class definition'),
         (ast.For, 'a loop'), (ast.AsyncFor, 'a loop'), (ast.While, 'a loop'),
         (ast.ListComp, 'a comprehension'), (ast.SetComp, 'a comprehension'), (ast.DictComp, 'a comprehension'),
         (ast.GeneratorExp, 'a comprehension'), (ast.If, 'an if statement'),
         (ast.Expr, 'an expression before the last statement'), (ast.Return, 'a return before the last statement'),
         (ast.Subscript, 'an index other than a whole number on an argument'))
# Every value a body computes is a float (or an argument's tuple): whole
# numbers, comparisons, "not" and the functions that answer whole numbers
# (ceil, floor, trunc) are turned into floats, so that no power or product
# can build a huge integer, and a result of "+" or "*" that is not a number
# (a tuple argument doubled) fails at once instead of growing.
NUMBER = '_morv_number'


class Refused(Exception):
    pass


def kind(node):
    for cls, text in KINDS:
        if isinstance(node, cls):
            return text
    return 'a %s' % type(node).__name__


def number(node):
    call = ast.Call(func=ast.Name(id=NUMBER, ctx=ast.Load()), args=[node], keywords=[])
    return ast.copy_location(call, node)


class Body:
    def __init__(self, name, args):
        self.name, self.args, self.locals = name, args, set()

    def refuse(self, what):
        raise Refused('Synthetic function (%s) is not a plain expression: %s is not allowed' % (self.name, what))

    def index(self, node):
        if isinstance(node, ast.UnaryOp) and isinstance(node.op, SIGNS):
            node = node.operand
        return isinstance(node, ast.Constant) and type(node.value) is int

    def plain(self, target):
        if isinstance(target, ast.Name):
            if target.id.startswith('_'):
                self.refuse('the name %s' % target.id)
            return target.id
        if isinstance(target, (ast.Attribute, ast.Subscript)):
            self.refuse('an assignment to %s' % ast.unparse(target))
        self.refuse('an assignment to more than one name')

    # A statement before the last: an assignment to plain local names.
    def statement(self, node):
        if isinstance(node, ast.Assign):
            names = [self.plain(t) for t in node.targets]
            node.value = self.visit(node.value)
            self.locals.update(names)
            return node
        if isinstance(node, ast.AugAssign) and isinstance(node.op, ARITHMETIC):
            target = self.plain(node.target)
            if target in self.args:
                self.refuse('an augmented assignment to the argument %s' % target)
            value = ast.BinOp(left=ast.Name(id=target, ctx=ast.Load()), op=node.op, right=self.visit(node.value))
            self.locals.add(target)
            assign = ast.Assign(targets=[ast.Name(id=target, ctx=ast.Store())], value=number(value))
            return ast.copy_location(assign, node)
        self.refuse(kind(node))

    def visit(self, node):
        if isinstance(node, ast.Constant):
            if type(node.value) is int:
                return ast.copy_location(ast.Constant(float(node.value)), node)
            if type(node.value) is float:
                return node
            self.refuse('the constant %r' % (node.value,))
        if isinstance(node, ast.Name):
            if not node.id.startswith('_') and (node.id in self.args or node.id in self.locals
                                                or node.id in CONSTANTS):
                return node
            self.refuse('the name %s' % node.id)
        if isinstance(node, ast.BinOp) and isinstance(node.op, ARITHMETIC):
            node.left, node.right = self.visit(node.left), self.visit(node.right)
            return number(node)
        if isinstance(node, ast.UnaryOp) and isinstance(node.op, SIGNS):
            node.operand = self.visit(node.operand)
            return node
        if isinstance(node, ast.UnaryOp) and isinstance(node.op, ast.Not):
            node.operand = self.visit(node.operand)
            return number(node)
        if isinstance(node, ast.BoolOp):
            node.values = [self.visit(v) for v in node.values]
            return node
        if isinstance(node, ast.IfExp):
            node.test, node.body, node.orelse = self.visit(node.test), self.visit(node.body), self.visit(node.orelse)
            return node
        if isinstance(node, ast.Compare) and all(isinstance(op, COMPARISONS) for op in node.ops):
            node.left = self.visit(node.left)
            node.comparators = [self.visit(c) for c in node.comparators]
            return number(node)
        if isinstance(node, ast.Call):
            if not (isinstance(node.func, ast.Name) and node.func.id in FUNCTIONS):
                self.refuse('a call of %s' % ast.unparse(node.func))
            if node.keywords or any(isinstance(a, ast.Starred) for a in node.args):
                self.refuse('a call with named or unpacked arguments')
            node.args = [self.visit(a) for a in node.args]
            return number(node)
        if (isinstance(node, ast.Subscript) and isinstance(node.value, ast.Name) and node.value.id in self.args
                and self.index(node.slice)):
            return node
        self.refuse(kind(node))


def function(name, args, source, filename):
    if not source:
        with open(filename, encoding='utf-8') as f:
            source = f.read()
    guard = Body(name, [])
    if name.startswith('_'):
        guard.refuse('the name %s' % name)
    names = [a.strip() for a in args.split(',')] if args.strip() else []
    tree = ast.parse(source, filename)
    body = list(tree.body)
    if (body and isinstance(body[0], ast.ImportFrom) and body[0].module == 'math' and body[0].level == 0
            and [a.name for a in body[0].names] == ['*']):
        body.pop(0)
    if len(body) != 1 or not isinstance(body[0], ast.FunctionDef) or body[0].name != name:
        guard.refuse('anything but the one function definition')
    f = body[0]
    a = f.args
    if (a.posonlyargs or a.vararg or a.kwonlyargs or a.kwarg or a.defaults or f.decorator_list or f.returns
            or any(p.annotation for p in a.args) or [p.arg for p in a.args] != names):
        guard.refuse('a parameter list other than the declared argument names')
    check = Body(name, names)
    *before, last = f.body
    f.body = [check.statement(s) for s in before]
    if not isinstance(last, ast.Return):
        check.refuse(kind(last))
    if last.value is None:
        check.refuse('a return without a value')
    last.value = check.visit(last.value)
    f.body.append(last)
    return f


def load(module, defs):
    nodes = [function(*d) for d in defs]
    tree = ast.fix_missing_locations(ast.Module(body=nodes, type_ignores=[]))
    code = compile(tree, defs[0][3] if defs else module, 'exec', dont_inherit=True)
    m = types.ModuleType(module)
    m.__dict__.update(FUNCTIONS)
    m.__dict__.update(CONSTANTS)
    m.__dict__[NUMBER] = float
    m.__dict__['__builtins__'] = {}
    exec(code, m.__dict__)
    sys.modules[module] = m
)PY";

// The checker module, made once per interpreter; borrowed or null.
PyObject* GuardModule() {
  PyObject* modules = PyImport_GetModuleDict();
  // A second call in the same interpreter ends here. The reference is borrowed from the table, so
  // the caller must not release it.
  if (PyObject* m = PyDict_GetItemString(modules, kGuardModule))
    return m;
  // Until it is entered in the table, the new module is held by m alone, so an early return drops
  // it and the next call starts over.
  PyRef m(PyModule_New(kGuardModule));
  if (!m)
    return nullptr;
  PyObject* globals = PyModule_GetDict(m.get());
  // The script needs these for import, open and getattr; the modules that load makes get an empty
  // table instead.
  if (PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins()) != 0)
    return nullptr;
  PyRef ran(PyRun_String(kGuardSource, Py_file_input, globals, globals));
  // Entered only after the whole script ran, so a later call cannot find a checker with half of
  // its functions.
  if (!ran || PyDict_SetItemString(modules, kGuardModule, m.get()) != 0)
    return nullptr;
  return m.get(); // the table of loaded modules holds it now
}
} // namespace

// All definitions go to the script in one call, so they are accepted or refused together; an empty
// list gives a module without user functions. Loading evaluates no user expression: with defaults,
// decorators and annotations refused, running the compiled code only binds the functions. A body
// such as 1/0 therefore loads and fails when it is called.
int pybridge::detail::LoadGuarded(const std::string& module, const std::vector<GuardedDef>& defs) {
  PyObject* guard = GuardModule();
  if (guard == nullptr)
    return Fail("Could not set up the check of synthetic functions\n");
  PyRef list(PyList_New(0));
  for (const GuardedDef& d : defs) {
    // The order must match the parameters of function in the script: name, args, source, filename.
    // The strings are decoded as UTF-8, so other bytes give no tuple and end in Fail.
    // PyList_Append takes a reference of its own, so item can release its one.
    PyRef item(Py_BuildValue("(ssss)", d.m_sName.c_str(), d.m_sArgs.c_str(), d.m_sSource.c_str(), d.m_sFile.c_str()));
    if (!item || PyList_Append(list.get(), item.get()) != 0)
      return Fail("");
  }
  // load returns None, so only null or not null counts here. It compiles all trees under the file
  // name of the first definition, so a traceback from a later function of the module shows that
  // name too; a syntax error still carries the name of its own definition.
  PyRef result(PyObject_CallMethod(guard, "load", "sO", module.c_str(), list.get()));
  if (result)
    return 0;
  // A refusal is told in its own words; any other failure as Python says it.
  PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
  // Fetch hands over owned references and clears the error, so the attribute lookup below runs
  // without a pending one.
  PyErr_Fetch(&type, &value, &traceback);
  // The value may not yet be an exception instance; after this step Str can take the refusal's
  // text from it.
  PyErr_NormalizeException(&type, &value, &traceback);
  // The class is read from the checker module because the match needs that very class object. If
  // the lookup fails, PyErr_Restore below replaces its error with the one fetched first.
  PyRef refused(PyObject_GetAttrString(guard, "Refused"));
  if (refused && value != nullptr && PyErr_GivenExceptionMatches(type, refused.get())) {
    // Ownership is taken only in this branch. On the other path PyErr_Restore takes over the same
    // three references, and releasing them there as well would be once too often.
    const PyRef t(type), v(value), tb(traceback);
    return Fail(Str(value));
  }
  // Makes the fetched error pending again, the same state that a failed call leaves behind, so its
  // type, value and traceback are not lost before Fail.
  PyErr_Restore(type, value, traceback);
  return Fail("");
}
