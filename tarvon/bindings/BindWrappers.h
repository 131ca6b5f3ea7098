#pragma once
// The wrappers of the binding module, generated from the rows of the class
// tables. A row names its class, its Lua name, the member it calls (or a
// lambda that reads a value or adapts a call), its result kind and its
// argument kinds in order:
//
//   Method<CVasGame, "SelectAll", &CVasGame::SelectAll, Boolean, Fixed<1>>()
//   Method<CTarvonEngine, "OnLeftPanelButtonClick", &CTarvonEngine::OnLeftPanelButtonClick, None, Int>()
//   Static<CVasToolTip, "FormatTooltipPrefix", &CVasToolTip::FormatTooltipPrefix, Text, String, Short, Short>()
//   Field<CGameOptions, "m_gore", &CGameOptions::m_gore, Unsigned>()
//
// Argument kinds: Int, Unsigned, Short, Int64, Text, String, ResRef, Boolean,
// Object<Class> (ObjectNotNil<Class> where nil must be refused), Value;
// Optional<Kind, default> for one that may be left out; Fixed<values...>
// for the further arguments the row always passes. Result kinds: None,
// Number, Boolean, Text, Object<Class>.
//
// Every method wrapper checks every position first (the object or nil,
// each argument, nothing after the last), then converts, then refuses a
// null object, then calls (a virtual member through the object) and pushes
// the result. A failed check raises "#ferror in function '<name>'." and
// changes nothing.

#include "pellix/base/CResRef.h"
#include "pellix/base/CString.h"
#include "tarvon/bindings/BindClassNames.h"
#include "tarvon/bindings/BindIndexEvent.h"
#include "tarvon/bindings/BindTable.h"
#include "tarvon/bindings/BindingSupport.h"

#include <tolua.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace bindkit {

// A Lua name given in a row.
template <size_t N>
struct Name {
    char text[N];
    constexpr Name(const char (&name)[N]) { std::copy_n(name, N, text); }
};

// Argument and result kinds. An argument kind has Check (the tolua type
// test, `def` set when the position may be empty) and Take (the converted
// value); a result kind has Push.

// A number truncated toward zero into the integer type (a 16-bit one
// keeps the low bits); a field of the kind reads through the same type.
template <EBindArg kKind, class T>
struct Integer {
    static constexpr BindArgument kArgument = {kKind, false, nullptr, false};
    static bool Check(lua_State* L, int at, int def, tolua_Error* error) { return tolua_isnumber(L, at, def, error); }
    static T Take(lua_State* L, int at) { return T(BindToUInt32(lua_tonumber(L, at))); }
    template <class Field>
    static void PushField(lua_State* L, Field value)
    {
        tolua_pushnumber(L, double(T(value)));
    }
};

using Int = Integer<EBindArg::kInt, int32_t>;
using Unsigned = Integer<EBindArg::kUnsigned, uint32_t>;
using Short = Integer<EBindArg::kShort, uint16_t>;

// A number truncated toward zero to 64 bits, kept whole.
struct Int64 {
    static constexpr BindArgument kArgument = {EBindArg::kInt64, false, nullptr, false};
    static bool Check(lua_State* L, int at, int def, tolua_Error* error) { return tolua_isnumber(L, at, def, error); }
    static int64_t Take(lua_State* L, int at) { return BindToInt64(lua_tonumber(L, at)); }
};

// A nil text reaches the member as an empty text.
struct Text {
    static constexpr BindArgument kArgument = {EBindArg::kText, false, nullptr, false};
    static bool Check(lua_State* L, int at, int def, tolua_Error* error) { return tolua_isstring(L, at, def, error); }
    static const char* Take(lua_State* L, int at)
    {
        const char* text = lua_tostring(L, at);
        return text ? text : "";
    }
    static void Push(lua_State* L, const char* text)
    {
        if (text)
            tolua_pushstring(L, text);
        else
            lua_pushnil(L);
    }
    static void Push(lua_State* L, const CString& text) { tolua_pushstring(L, text.GetString()); }
};

// A string turned into an engine type built from its characters.
template <EBindArg kKind, class T>
struct Built {
    static constexpr BindArgument kArgument = {kKind, false, nullptr, false};
    static bool Check(lua_State* L, int at, int def, tolua_Error* error) { return tolua_isstring(L, at, def, error); }
    static T Take(lua_State* L, int at) { return T(Text::Take(L, at)); }
};

using String = Built<EBindArg::kString, CString>;
using ResRef = Built<EBindArg::kResRef, CResRef>;

struct Boolean {
    static constexpr BindArgument kArgument = {EBindArg::kBoolean, false, nullptr, false};
    static bool Check(lua_State* L, int at, int def, tolua_Error* error) { return tolua_isboolean(L, at, def, error); }
    static bool Take(lua_State* L, int at) { return lua_toboolean(L, at) != 0; }
    template <class T>
    static void Push(lua_State* L, const T& value)
    {
        tolua_pushboolean(L, value ? 1 : 0);
    }
    template <class T>
    static void PushField(lua_State* L, T value)
    {
        tolua_pushboolean(L, value != 0 ? 1 : 0);
    }
};

struct Number {
    template <class T>
    static void Push(lua_State* L, const T& value)
    {
        static_assert(std::is_arithmetic_v<T>, "a number result must be a number");
        tolua_pushnumber(L, double(value));
    }
};

struct None {};

template <class T, bool kRefusesNil>
struct ObjectOf {
    static constexpr const char* kClass = BindClassName<T>::kName;
    static constexpr BindArgument kArgument = {EBindArg::kObject, false, kClass, kRefusesNil};
    static bool Check(lua_State* L, int at, int def, tolua_Error* error)
    {
        if (!tolua_isusertype(L, at, kClass, def, error))
            return false;
        if (kRefusesNil && lua_isnil(L, at)) {
            // tolua passes nil without filling the record the error reads.
            *error = tolua_Error{at, 0, kClass};
            return false;
        }
        return true;
    }
    static T* Take(lua_State* L, int at) { return static_cast<T*>(tolua_tousertype(L, at, nullptr)); }
    // The object as a user value of the class; nil for none.
    static void Push(lua_State* L, T* object)
    {
        if (object)
            tolua_pushusertype(L, static_cast<void*>(object), kClass);
        else
            lua_pushnil(L);
    }
};

template <class T>
using Object = ObjectOf<T, false>;
template <class T>
using ObjectNotNil = ObjectOf<T, true>;

// Any Lua value: the member receives its stack position.
struct Value {
    static constexpr BindArgument kArgument = {EBindArg::kValue, false, nullptr, false};
    static bool Check(lua_State* L, int at, int def, tolua_Error* error) { return tolua_isvalue(L, at, def, error); }
    static int Take(lua_State*, int at) { return at; }
};

template <class Kind, auto kDefault>
struct Optional {
    static constexpr BindArgument kArgument = {Kind::kArgument.kind, true, Kind::kArgument.className,
                                               Kind::kArgument.refusesNil};
    static bool Check(lua_State* L, int at, int, tolua_Error* error) { return Kind::Check(L, at, 1, error); }
    static auto Take(lua_State* L, int at)
    {
        using Taken = decltype(Kind::Take(L, at));
        return lua_gettop(L) < at ? Taken(kDefault) : Kind::Take(L, at);
    }
};

// Further arguments the row always passes after the converted ones.
template <auto... kValues>
struct Fixed {};

template <class>
struct IsFixed : std::false_type {};
template <auto... kValues>
struct IsFixed<Fixed<kValues...>> : std::true_type {};

template <class Result>
constexpr EBindResult ResultKind()
{
    if constexpr (std::is_same_v<Result, None>)
        return EBindResult::kNone;
    else if constexpr (std::is_same_v<Result, Number>)
        return EBindResult::kNumber;
    else if constexpr (std::is_same_v<Result, Boolean>)
        return EBindResult::kBoolean;
    else if constexpr (std::is_same_v<Result, Text>)
        return EBindResult::kText;
    else
        return EBindResult::kObject;
}

template <class Result>
constexpr const char* ResultClass()
{
    if constexpr (ResultKind<Result>() == EBindResult::kObject)
        return Result::kClass;
    else
        return nullptr;
}

// The argument positions of a row from position 2 on: checks, the
// description and the conversion into one tuple (the fixed values last).
template <class... Args>
struct Arguments {
    static constexpr int kCount = (0 + ... + (IsFixed<Args>::value ? 0 : 1));

    // Stack position of the I-th kind of the list.
    template <size_t I>
    static constexpr int Position()
    {
        int position = 2;
        size_t index = 0;
        ((index++ < I && !IsFixed<Args>::value ? ++position : 0), ...);
        return position;
    }

    static constexpr std::array<BindArgument, kCount + 1> Describe()
    {
        std::array<BindArgument, kCount + 1> list{};
        size_t next = 0;
        [[maybe_unused]] auto add = [&](auto kind) {
            using Kind = decltype(kind);
            if constexpr (!IsFixed<Kind>::value)
                list[next++] = Kind::kArgument;
        };
        (add(Args{}), ...);
        return list;
    }
    static constexpr std::array<BindArgument, kCount + 1> kList = Describe();

    template <class Kind>
    static bool CheckOne(lua_State* L, int at, tolua_Error* error)
    {
        if constexpr (IsFixed<Kind>::value)
            return true;
        else
            return Kind::Check(L, at, 0, error);
    }
    template <size_t... I>
    static bool CheckAll(lua_State* L, tolua_Error* error, std::index_sequence<I...>)
    {
        return (CheckOne<Args>(L, Position<I>(), error) && ...) && tolua_isnoobj(L, 2 + kCount, error);
    }
    static bool Check(lua_State* L, tolua_Error* error) { return CheckAll(L, error, std::index_sequence_for<Args...>{}); }

    template <class Kind>
    static auto TakeOne(lua_State* L, int at)
    {
        if constexpr (IsFixed<Kind>::value)
            return FixedValues(static_cast<Kind*>(nullptr));
        else
            return std::tuple<decltype(Kind::Take(L, at))>(Kind::Take(L, at));
    }
    template <auto... kValues>
    static auto FixedValues(Fixed<kValues...>*)
    {
        return std::tuple<decltype(kValues)...>(kValues...);
    }
    template <size_t... I>
    static auto TakeAll([[maybe_unused]] lua_State* L, std::index_sequence<I...>)
    {
        return std::tuple_cat(TakeOne<Args>(L, Position<I>())...);
    }
    static auto Take(lua_State* L) { return TakeAll(L, std::index_sequence_for<Args...>{}); }
};

// Calls and pushes the result; the number of values pushed.
template <class Result, class Call>
int CallAndPush(lua_State* L, Call&& call)
{
    if constexpr (std::is_same_v<Result, None>) {
        call();
        return 0;
    } else {
        // A CString result lives until it is pushed.
        decltype(auto) result = call();
        Result::Push(L, result);
        return 1;
    }
}

// Where a call that fails the checks goes: the function error, or the
// wrapper of an earlier registration of the same name.
struct RaiseError {};
template <lua_CFunction kFirst>
struct FallBackTo {
    static int Run(lua_State* L) { return kFirst(L); }
};

// tolua's check of an object of the class (or nil) at a position, with a
// memory of the metatable that last passed it: an object of that metatable
// passes again without the name look-ups, until the module is opened in
// another state. A passing metatable keeps passing: the module's
// metatables and their bases are fixed once registered.
template <class Self>
bool IsObjectOrNil(lua_State* L, int at, tolua_Error* error)
{
    static const void* passed = nullptr;
    static unsigned passedOpening = 0;
    const void* metatable = nullptr;
    if (lua_type(L, at) == LUA_TUSERDATA && lua_getmetatable(L, at)) {
        metatable = lua_topointer(L, -1);
        lua_pop(L, 1);
        if (metatable == passed && passedOpening == BindModuleOpenings())
            return true;
    }
    if (!tolua_isusertype(L, at, BindClassName<Self>::kName, 0, error))
        return false;
    if (metatable) {
        passed = metatable;
        passedOpening = BindModuleOpenings();
    }
    return true;
}

template <class Self, Name kName, auto kCall, class Result, class Fallback, class... Args>
int MethodWrapper(lua_State* L)
{
    using A = Arguments<Args...>;
    tolua_Error error = {1, 0, BindClassName<Self>::kName};
    if (!IsObjectOrNil<Self>(L, 1, &error) || !A::Check(L, &error)) {
        if constexpr (std::is_same_v<Fallback, RaiseError>)
            return BindRaiseArgumentError(L, kName.text, &error);
        else
            return Fallback::Run(L);
    }
    Self* self = static_cast<Self*>(tolua_tousertype(L, 1, nullptr));
    int pushed = 0;
    {
        // Built strings are released before an error unwinds past them.
        auto values = A::Take(L);
        if (self)
            pushed = CallAndPush<Result>(L, [&]() -> decltype(auto) {
                return std::apply([&](auto&... value) -> decltype(auto) { return std::invoke(kCall, *self, value...); },
                                  values);
            });
    }
    if (!self)
        return BindRaiseInvalidSelf(L, kName.text);
    return pushed;
}

template <class Self, Name kName, auto kCall, class Result, class... Args>
int StaticWrapper(lua_State* L)
{
    using A = Arguments<Args...>;
    tolua_Error error = {1, 0, BindClassName<Self>::kName};
    if (!tolua_isusertable(L, 1, BindClassName<Self>::kName, 0, &error) || !A::Check(L, &error))
        return BindRaiseArgumentError(L, kName.text, &error);
    auto values = A::Take(L);
    return CallAndPush<Result>(L, [&]() -> decltype(auto) {
        return std::apply([&](auto&... value) -> decltype(auto) { return std::invoke(kCall, value...); }, values);
    });
}

template <class Self, auto kMake>
int ConstructorWrapper(lua_State* L)
{
    tolua_Error error = {1, 0, BindClassName<Self>::kName};
    if (!tolua_isusertable(L, 1, BindClassName<Self>::kName, 0, &error) || !tolua_isnoobj(L, 2, &error))
        return BindRaiseArgumentError(L, "new", &error);
    Object<Self>::Push(L, kMake());
    return 1;
}

// The object of a variable. Lua reaches a getter or setter through an
// object of the class, but also directly (Class['.get'].name(object)): an
// object of another class is refused as a null one, not read as this one.
// A getter the module's index event found through the object's own class
// chain (BindIndexEvent.h) knows the class already.
template <class Self>
Self* VariableSelf(lua_State* L, int (*getter)(lua_State*) = nullptr)
{
    if (getter != nullptr && BindTakeFoundGetter(lua_touserdata(L, 1), getter))
        return static_cast<Self*>(tolua_tousertype(L, 1, nullptr));
    tolua_Error error;
    if (!IsObjectOrNil<Self>(L, 1, &error))
        return nullptr;
    return static_cast<Self*>(tolua_tousertype(L, 1, nullptr));
}

template <class Self, Name kName, auto kMember, class Kind>
int FieldGetter(lua_State* L)
{
    Self* self = VariableSelf<Self>(L, &FieldGetter<Self, kName, kMember, Kind>);
    if (!self)
        return BindRaiseInvalidVariable(L, kName.text);
    Kind::PushField(L, self->*kMember);
    return 1;
}

template <class Self, Name kName, auto kMember, class Kind>
int FieldSetter(lua_State* L)
{
    Self* self = VariableSelf<Self>(L);
    if (!self)
        return BindRaiseInvalidVariable(L, kName.text);
    tolua_Error error = {2, 0, "number"};
    if (!Kind::Check(L, 2, 0, &error))
        return BindRaiseVariableType(L, &error);
    using Stored = std::remove_reference_t<decltype(self->*kMember)>;
    if constexpr (std::is_same_v<Kind, Boolean>)
        self->*kMember = Stored(Kind::Take(L, 2) ? 1 : 0);
    else
        self->*kMember = Stored(Kind::Take(L, 2));
    return 0;
}

template <auto kValue>
int ConstantGetter(lua_State* L)
{
    tolua_pushnumber(L, double(kValue));
    return 1;
}

template <auto* kGlobal, class Kind>
int GlobalGetter(lua_State* L)
{
    Kind::Push(L, *kGlobal);
    return 1;
}

template <auto* kGlobal, class Kind>
int GlobalSetter(lua_State* L)
{
    tolua_Error error = {2, 0, Kind::kClass};
    if (!Kind::Check(L, 2, 0, &error))
        return BindRaiseVariableType(L, &error);
    *kGlobal = Kind::Take(L, 2);
    return 0;
}

// The rows.

template <class Self, Name kName, auto kCall, class Result, class... Args>
constexpr BindRow Method()
{
    using A = Arguments<Args...>;
    return BindRow{kName.text, EBindRow::kMethod, &MethodWrapper<Self, kName, kCall, Result, RaiseError, Args...>,
                   nullptr, A::kList.data(), A::kCount, ResultKind<Result>(), ResultClass<Result>(), 0};
}

// A second registration of a name: its wrapper hands a call that fails the
// checks to the first registration's wrapper, whose error is then raised.
template <lua_CFunction kFirst, class Self, Name kName, auto kCall, class Result, class... Args>
constexpr BindRow MethodFallingBack()
{
    using A = Arguments<Args...>;
    return BindRow{kName.text, EBindRow::kMethod, &MethodWrapper<Self, kName, kCall, Result, FallBackTo<kFirst>, Args...>,
                   nullptr, A::kList.data(), A::kCount, ResultKind<Result>(), ResultClass<Result>(), 0};
}

template <class Self, Name kName, auto kCall, class Result, class... Args>
constexpr BindRow Static()
{
    using A = Arguments<Args...>;
    return BindRow{kName.text, EBindRow::kStatic, &StaticWrapper<Self, kName, kCall, Result, Args...>,
                   nullptr, A::kList.data(), A::kCount, ResultKind<Result>(), ResultClass<Result>(), 0};
}

template <class Self, auto kMake>
constexpr BindRow Constructor()
{
    return BindRow{"new", EBindRow::kConstructor, &ConstructorWrapper<Self, kMake>, nullptr,
                   Arguments<>::kList.data(), 0, EBindResult::kObject, BindClassName<Self>::kName, 0};
}

// A member variable of kind Int, Unsigned, Short or Boolean.
template <class Self, Name kName, auto kMember, class Kind>
constexpr BindRow Field()
{
    return BindRow{kName.text, EBindRow::kVariable, &FieldGetter<Self, kName, kMember, Kind>,
                   &FieldSetter<Self, kName, kMember, Kind>, &Kind::kArgument, 1,
                   std::is_same_v<Kind, Boolean> ? EBindResult::kBoolean : EBindResult::kNumber, nullptr, 0};
}

// A class constant read without an object; it has no setter.
template <Name kName, auto kValue>
constexpr BindRow Constant()
{
    return BindRow{kName.text, EBindRow::kConstant, &ConstantGetter<kValue>, nullptr,
                   Arguments<>::kList.data(), 0, EBindResult::kNumber, nullptr, double(kValue)};
}

// A global pointer read and assigned as a module variable of an object
// kind.
template <Name kName, auto* kGlobal, class Kind>
constexpr BindRow ModuleVariable()
{
    return BindRow{kName.text, EBindRow::kModuleVariable, &GlobalGetter<kGlobal, Kind>, &GlobalSetter<kGlobal, Kind>,
                   &Kind::kArgument, 1, EBindResult::kObject, Kind::kClass, 0};
}

template <Name kName, auto kValue>
constexpr BindRow ModuleConstant()
{
    return BindRow{kName.text, EBindRow::kModuleConstant, nullptr, nullptr, Arguments<>::kList.data(), 0,
                   EBindResult::kNumber, nullptr, double(kValue)};
}

} // namespace bindkit
