#pragma once
// A collection test over C++ types, for code that handles values of many kinds generically.
//
// A value is a collection when
//  - it is a sized range: it has a size and can be iterated (vector, array, list, deque, set,
//    map, span, a C array; not forward_list or an unsized view);
//  - with allow_set false, it also offers item access by index (a random-access range) or by
//    key (a map), which leaves out sets, and also std::list;
//  - it is not text: std::basic_string, std::basic_string_view and arrays of a character type
//    (string literals) are not collections; std::vector<char> is.
// A std::variant value is judged by the alternative it holds.
//
// The elements are what iteration yields: for a map, its key-value pairs. With an element
// type (element_type<T>), every element must be a T or derived from T; a std::variant element
// is judged by the alternative it holds, a pointer or smart pointer to a polymorphic class by
// the dynamic type of its target (a null pointer fails). With an element validator, it is then
// called on the elements in order and the first element it rejects gives false. All type tests
// come before the first validator call. An empty collection passes both tests.

#include <concepts>
#include <memory>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace vovirido {

template <typename T>
struct ElementType {};
// Names the required element type: is_collection(value, true, element_type<Shape>).
template <typename T>
inline constexpr ElementType<T> element_type{};
// No element type required (the default).
inline constexpr ElementType<void> any_element_type{};

// The default validator: accepts every element.
struct AcceptAnyElement {
  template <typename T>
  constexpr bool operator()(const T&) const {
    return true;
  }
};

namespace detail {

template <typename T>
struct IsText : std::false_type {};
template <typename Char, typename Traits, typename Alloc>
struct IsText<std::basic_string<Char, Traits, Alloc>> : std::true_type {};
template <typename Char, typename Traits>
struct IsText<std::basic_string_view<Char, Traits>> : std::true_type {};
template <typename Char, std::size_t N>
  requires(std::same_as<std::remove_cv_t<Char>, char> || std::same_as<std::remove_cv_t<Char>, wchar_t> ||
           std::same_as<std::remove_cv_t<Char>, char8_t> || std::same_as<std::remove_cv_t<Char>, char16_t> ||
           std::same_as<std::remove_cv_t<Char>, char32_t>)
struct IsText<Char[N]> : std::true_type {};

template <typename T>
concept KeyedRange = requires {
  typename T::key_type;
  typename T::mapped_type;
};

template <typename T>
struct IsVariant : std::false_type {};
template <typename... Ts>
struct IsVariant<std::variant<Ts...>> : std::true_type {};

template <typename T>
struct PointerTarget {
  using type = void;
};
template <typename T>
struct PointerTarget<T*> {
  using type = T;
};
template <typename T, typename D>
struct PointerTarget<std::unique_ptr<T, D>> {
  using type = T;
};
template <typename T>
struct PointerTarget<std::shared_ptr<T>> {
  using type = T;
};

template <typename Value>
constexpr bool is_collection_type(bool allow_set) {
  if constexpr (IsText<std::remove_cvref_t<Value>>::value || !std::ranges::sized_range<const Value>) {
    return false;
  } else if constexpr (std::ranges::random_access_range<const Value> || KeyedRange<Value>) {
    return true;
  } else {
    return allow_set;
  }
}

template <typename Required, typename Actual>
constexpr bool is_same_or_derived() {
  if constexpr (std::is_class_v<Required> && std::is_class_v<Actual>) {
    return std::derived_from<Actual, Required>;
  } else {
    return std::same_as<Actual, Required>;
  }
}

template <typename Required, typename Element>
bool element_has_type(const Element& element) {
  using Target = typename PointerTarget<Element>::type;
  if constexpr (is_same_or_derived<Required, std::remove_cv_t<Element>>()) {
    return true;
  } else if constexpr (IsVariant<Element>::value) {
    return std::visit([](const auto& held) { return element_has_type<Required>(held); }, element);
  } else if constexpr (!std::is_void_v<Target> && std::is_polymorphic_v<Target> && std::is_class_v<Required>) {
    if constexpr (std::is_pointer_v<Element>) {
      return dynamic_cast<const Required*>(element) != nullptr;
    } else {
      return dynamic_cast<const Required*>(element.get()) != nullptr;
    }
  } else {
    return false;
  }
}

}  // namespace detail

template <typename Value, typename Element = void, typename Validator = AcceptAnyElement>
bool is_collection(const Value& value, bool allow_set = true, ElementType<Element> = {},
                   Validator element_validator = {}) {
  if constexpr (detail::IsVariant<Value>::value) {
    return std::visit(
        [&](const auto& held) { return is_collection(held, allow_set, ElementType<Element>{}, element_validator); },
        value);
  } else if constexpr (!std::ranges::sized_range<const Value>) {
    return false;
  } else {
    if (!detail::is_collection_type<Value>(allow_set)) return false;
    if constexpr (!std::is_void_v<Element>) {
      for (const auto& element : value) {
        if (!detail::element_has_type<Element>(element)) return false;
      }
    }
    if constexpr (!std::same_as<Validator, AcceptAnyElement>) {
      for (const auto& element : value) {
        if (!element_validator(element)) return false;
      }
    }
    return true;
  }
}

}  // namespace vovirido
