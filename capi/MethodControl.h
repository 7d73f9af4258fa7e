// What every method-control entry point shares. Each reads the database's
// design control, changes fields of one of its five method controls
// (gradient, response surface, experiment design, non-gradient, analysis)
// and stores the whole record again; a getter copies one control into fixed
// positions of the caller's arrays. Three shapes, each written here once:
//
//   typed setter    MORV_Put_<MOD>_Control_<Group>: arguments tested in
//                   their order before anything is read (a refusal is
//                   MORV_ERR_ARG even with no database open), then the
//                   locked read, the assignment and the store.
//   keyword setter  MORV_Put_<MOD>_Control_Param_Int / _Param_Dbl: the
//                   locked read first, then the key (matched exactly, in
//                   table order) and its value; a refusal stores nothing.
//   getter          MORV_Get_<MOD>_Control: the locked read and the copy.
//
// The settings reach only tasks defined afterwards: defining a task copies
// the design control into it.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "ArgText.h"
#include "DesignControl.h"

namespace capi {

// What a typed setter's check gives: the lines of the first refused
// argument (they follow the header line), or nothing.
using Refusal = std::optional<std::string>;

// A typed setter. check() tests the arguments; assign(dc) sets the fields of
// the loaded design control, which is then stored.
template <class Check, class Assign>
int PutControl(const char* function, Check&& check, Assign&& assign) {
  return Entry(function, [&](const Call& c) {
    if (const Refusal refused = check())
      return c.Refuse(*refused);
    return OnDesignControl(c, [&](CDesignControl& dc) {
      assign(dc);
      return StoreDesignControl(c, dc);
    });
  });
}

// A getter: fill(dc, arrays...) writes the fixed positions. The sizes of the
// arrays are the caller's to keep; a NULL array is refused before the
// database is reached, as everywhere in the interface.
template <class Fill, class... Out>
int GetControl(const char* function, Fill&& fill, Out*... arrays) {
  return Entry(function, [&](const Call& c) {
    const bool isNull[] = {arrays == nullptr...};
    for (std::size_t i = 0; i < sizeof...(Out); ++i)
      if (isNull[i])
        return c.Refuse(NullPointer(sizeof...(Out) == 1 ? Arg::Only : static_cast<Arg>(i + 1)));
    return OnDesignControl(c, [&](CDesignControl& dc) {
      fill(dc, arrays...);
      return MORV_OK;
    });
  });
}

// Writes values, converted to T, at positions 0, 1, 2, ... of a getter's
// array.
template <class T, class... V> void Positions(T* out, const V&... values) {
  ((*out++ = static_cast<T>(values)), ...);
}

// ---- what the arguments and keys accept ----

// The codes an argument or key accepts, in the order its text lists them.
class Codes {
public:
  explicit Codes(std::vector<int> codes) : m_codes(std::move(codes)) {}
  bool Has(int code) const {
    return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end();
  }
  // As the acceptance test of a key.
  bool operator()(int code) const { return Has(code); }
  // "0  1  2\n"
  std::string Line() const { return ValueList(m_codes); }

private:
  std::vector<int> m_codes;
};

// Every probabilistic analysis method, sampling on the approximations
// included: what the response-surface, experiment-design and non-gradient
// blocks accept.
const Codes& AllRandomMethods();
// Every approximation model, mixed forward regression included.
const Codes& AllModels();

// The comparisons are exactly these: a value that must be above 0 is refused
// at 0, a probability accepts both ends.
inline bool IsPositive(double v) { return v > 0; }
inline bool IsNegative(double v) { return v < 0; }
inline bool IsNonNegative(double v) { return v >= 0; }
inline bool IsFraction(double v) { return v >= 0 && v <= 1; }
inline bool IsFlag(int v) { return v == 0 || v == 1; }
inline std::function<bool(int)> AtLeast(int low) {
  return [low](int v) { return v >= low; };
}
inline std::function<bool(int)> Within(int low, int high) {
  return [low, high](int v) { return v >= low && v <= high; };
}

// "<lead> either <a> or <b>\n", the two codes printed with "%d".
std::string Either(std::string_view lead, int a, int b);

// The refused minimize flag as the fifth argument of the response-surface
// and non-gradient general setters: its value inline after ") has \n".
// "Minimize of maximize" is the interface's own spelling.
std::string MinimizeRefused(int value);

// The first refusal among real arguments that must all pass accepts, tested
// in argument order from first; each refusal is the argument's text in
// layout followed by rule.
Refusal FirstRefused(Arg first, bool (*accepts)(double), Layout layout, std::string_view rule,
                     std::initializer_list<std::pair<std::string_view, double>> args);

// ---- keyword setters ----

// Where a refused keyword value stands: "The second argument has an illegal
// value ( \n" <v> " )\n" (below) or without that line end (inline).
enum class ValueAt { kBelow, kInline };

// One key of a keyword setter: what it accepts, the requirement lines of a
// refused value, and what it sets.
template <class T> struct Key {
  const char* name;
  std::function<bool(T)> accepts;
  std::string rule;
  std::function<void(CDesignControl&, T)> assign;
  ValueAt valueAt = ValueAt::kBelow;
};

// A key whose requirement line names it, "<key> value should be <rule>",
// and that sets a field of the control block(dc) picks.
template <class T, class Control>
Key<T> NamedKey(const char* name, std::function<bool(T)> accepts, std::string_view rule,
                Control& (*block)(CDesignControl&),
                std::type_identity_t<std::function<void(Control&, T)>> set) {
  return {name, std::move(accepts), std::string(name) + " value should be " + std::string(rule),
          [block, set](CDesignControl& dc, T v) { set(block(dc), v); }};
}

// "The allowed values are:\n" and the key list line of the setter close the
// text of a key that matches none; the key is appended as given, never used
// as a format.
template <class T>
int PutParam(const char* function, const char* key, T value, const std::vector<Key<T>>& keys,
             std::string_view keyList) {
  return Entry(function, [&](const Call& c) {
    if (!key)
      return c.Refuse(NullPointer(Arg::First));
    return OnDesignControl(c, [&](CDesignControl& dc) {
      const auto k = std::find_if(keys.begin(), keys.end(), [&](const Key<T>& entry) {
        return std::strcmp(entry.name, key) == 0;
      });
      if (k == keys.end())
        return c.Refuse(std::string("The first argument has an illegal value:\n") + key + "\n" +
                        "The allowed values are:\n" + std::string(keyList));
      if (!k->accepts(value))
        return c.Refuse(IllegalUnlabelled(Arg::Second, Printed(value),
                                          k->valueAt == ValueAt::kBelow) +
                        k->rule);
      k->assign(dc, value);
      return StoreDesignControl(c, dc);
    });
  });
}

// ---- the probabilistic-analysis block ----

// Picks one control's probabilistic-analysis block: the tail of the
// gradient, response-surface, experiment-design or non-gradient control, or
// the analysis control itself.
using TailOf = CANLControl& (*)(CDesignControl&);

// MORV_Put_<MOD>_Control_Random of every control but the gradient one: the
// method must be one of methods, the number of points at least 2 unless the
// method is the mean value one, for which it is stored unchecked.
int PutRandom(const char* function, int method, int points, const Codes& methods, TailOf tail);
// MORV_Put_<MOD>_Control_Random_SaveSim of every control.
int PutSaveSim(const char* function, int flag, TailOf tail);

// How a control's keys METHODRBO and NPTRBO word a refused value: the
// gradient and response-surface families say "value should be" and keep the
// value below the first line, the others say "should" and keep it inline.
enum class TailWording { kValueShould, kShould };
// The keys METHODRBO (one of methods), NPTRBO (at least 2 whatever the
// method) and SIMSAVE (a flag) of one control's block, in that order.
std::vector<Key<int>> TailKeys(TailOf tail, const Codes& methods, TailWording wording);

// The rule line of every save flag.
inline constexpr std::string_view kTrueOrFalse = "Only TRUE (1) or FALSE (0) values are allowed.\n";

} // namespace capi
