#pragma once
// Declares, once, which fields of a record go into its JSON form and in what order, so
// that writing and reading (engine/codec/JsonRecord.h) cannot drift apart. Only the
// declaration lives here; this header is cheap to include from any record's header.
//
//     struct LevelData {
//         int levelID = 0;
//         std::string ID;
//         Vector2 DesignSize;
//         VISTREL_JSON_FIELDS(levelID, ID, DesignSize)
//     };
//
// For a type that cannot hold the macro (one from a lower layer), declare its fields at
// global scope instead: VISTREL_JSON_FIELDS_OF(vistrel::Vector2, x, y).
//
// The macro adds a static member function template; a record stays an aggregate.

#include <type_traits>

// VISTREL_FOR_EACH(macro, a, b, c) expands to macro(a) macro(b) macro(c). Each step
// needs one more rescan of the preprocessor; the nested expansions below give enough for
// 80 arguments.
#define VISTREL_FOR_EACH(macro, ...)                                                               \
    __VA_OPT__(VISTREL_FOR_EACH_EXPAND(VISTREL_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define VISTREL_FOR_EACH_STEP(macro, first, ...)                                                   \
    macro(first) __VA_OPT__(VISTREL_FOR_EACH_AGAIN VISTREL_FOR_EACH_PARENS(macro, __VA_ARGS__))
#define VISTREL_FOR_EACH_AGAIN() VISTREL_FOR_EACH_STEP
#define VISTREL_FOR_EACH_PARENS ()
#define VISTREL_FOR_EACH_EXPAND(...)                                                               \
    VISTREL_FOR_EACH_EXPAND3(                                                                      \
        VISTREL_FOR_EACH_EXPAND3(VISTREL_FOR_EACH_EXPAND3(VISTREL_FOR_EACH_EXPAND3(__VA_ARGS__))))
#define VISTREL_FOR_EACH_EXPAND3(...)                                                              \
    VISTREL_FOR_EACH_EXPAND2(                                                                      \
        VISTREL_FOR_EACH_EXPAND2(VISTREL_FOR_EACH_EXPAND2(VISTREL_FOR_EACH_EXPAND2(__VA_ARGS__))))
#define VISTREL_FOR_EACH_EXPAND2(...)                                                              \
    VISTREL_FOR_EACH_EXPAND1(                                                                      \
        VISTREL_FOR_EACH_EXPAND1(VISTREL_FOR_EACH_EXPAND1(VISTREL_FOR_EACH_EXPAND1(__VA_ARGS__))))
#define VISTREL_FOR_EACH_EXPAND1(...) __VA_ARGS__

// Calls visitor("name", self.name) for each listed field, in order. `self` is the record
// or a const record, so one list serves both directions.
#define VISTREL_JSON_FIELDS(...)                                                                   \
    template <typename VistrelRecord, typename VistrelVisitor>                                     \
    static void VisitJsonFields(VistrelRecord& self, VistrelVisitor& visitor)                      \
    {                                                                                              \
        VISTREL_FOR_EACH(VISTREL_JSON_FIELD_CALL, __VA_ARGS__)                                     \
    }
#define VISTREL_JSON_FIELD_CALL(field) visitor(#field, self.field);

#define VISTREL_JSON_FIELDS_OF(Type, ...)                                                          \
    template <> struct vistrel::JsonFieldsOf<Type> {                                               \
        template <typename VistrelRecord, typename VistrelVisitor>                                 \
        static void Visit(VistrelRecord& self, VistrelVisitor& visitor)                            \
        {                                                                                          \
            VISTREL_FOR_EACH(VISTREL_JSON_FIELD_CALL, __VA_ARGS__)                                 \
        }                                                                                          \
    };

namespace vistrel {

// Specialized by VISTREL_JSON_FIELDS_OF; empty for every other type.
template <typename T> struct JsonFieldsOf {
};

namespace detail {

struct AnyJsonField {
    template <typename Field> void operator()(const char*, Field&) const { }
};

template <typename T>
concept HasMemberJsonFields = requires(T& record, AnyJsonField& visitor)
{
    T::VisitJsonFields(record, visitor);
};

template <typename T>
concept HasOutsideJsonFields = requires(T& record, AnyJsonField& visitor)
{
    JsonFieldsOf<T>::Visit(record, visitor);
};

} // namespace detail

// A type whose fields were declared with one of the macros above.
template <typename T>
concept JsonRecordType = detail::HasMemberJsonFields<
    std::remove_const_t<T>> || detail::HasOutsideJsonFields<std::remove_const_t<T>>;

// visitor(const char* name, Field& field) for each declared field of `record`, in
// declaration order; Field is const when `record` is.
template <JsonRecordType T, typename Visitor> void VisitJsonFields(T& record, Visitor& visitor)
{
    using Record = std::remove_const_t<T>;
    if constexpr (detail::HasMemberJsonFields<Record>) {
        Record::VisitJsonFields(record, visitor);
    } else {
        JsonFieldsOf<Record>::Visit(record, visitor);
    }
}

} // namespace vistrel
