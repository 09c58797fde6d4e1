#include "utils/is_collection.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <forward_list>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

namespace vovirido {
namespace {

TEST(IsCollection, SizedIterableValuesThatAreNotText) {
  const int c_array[3] = {1, 2, 3};
  const std::vector<int> numbers{1, 2};
  EXPECT_TRUE(is_collection(std::vector<int>{}));
  EXPECT_TRUE(is_collection(std::array<double, 2>{}));
  EXPECT_TRUE(is_collection(std::deque<int>{}));
  EXPECT_TRUE(is_collection(std::list<int>{}));
  EXPECT_TRUE(is_collection(std::set<int>{}));
  EXPECT_TRUE(is_collection(std::unordered_set<int>{}));
  EXPECT_TRUE(is_collection(std::map<std::string, int>{}));
  EXPECT_TRUE(is_collection(std::span<const int>(numbers)));
  EXPECT_TRUE(is_collection(c_array));
  EXPECT_TRUE(is_collection(std::vector<char>{'a'}));

  EXPECT_FALSE(is_collection(42));
  EXPECT_FALSE(is_collection(4.5));
  EXPECT_FALSE(is_collection(std::string("abc")));
  EXPECT_FALSE(is_collection(std::string_view("abc")));
  EXPECT_FALSE(is_collection(std::u32string(U"abc")));
  EXPECT_FALSE(is_collection("abc"));
  EXPECT_FALSE(is_collection(std::forward_list<int>{}));  // no size
}

TEST(IsCollection, WithoutSetsNeedsAccessByIndexOrKey) {
  EXPECT_TRUE(is_collection(std::vector<int>{}, false));
  EXPECT_TRUE(is_collection(std::array<int, 1>{}, false));
  EXPECT_TRUE(is_collection(std::map<int, int>{}, false));
  EXPECT_TRUE(is_collection(std::unordered_map<int, int>{}, false));
  EXPECT_FALSE(is_collection(std::set<int>{}, false));
  EXPECT_FALSE(is_collection(std::unordered_set<int>{}, false));
  EXPECT_FALSE(is_collection(std::list<int>{}, false));
  EXPECT_FALSE(is_collection(std::string("ab"), false));
}

TEST(IsCollection, VariantValueIsJudgedByWhatItHolds) {
  using Value = std::variant<int, std::string, std::vector<int>, std::set<int>>;
  EXPECT_FALSE(is_collection(Value{3}));
  EXPECT_FALSE(is_collection(Value{std::string("ab")}));
  EXPECT_TRUE(is_collection(Value{std::vector<int>{1}}));
  EXPECT_TRUE(is_collection(Value{std::set<int>{1}}));
  EXPECT_FALSE(is_collection(Value{std::set<int>{1}}, false));
}

struct Shape {
  virtual ~Shape() = default;
};
struct Circle : Shape {};
struct Square : Shape {};

TEST(IsCollection, ElementTypeAcceptsTheTypeAndItsSubtypes) {
  EXPECT_TRUE(is_collection(std::vector<int>{1, 2}, true, element_type<int>));
  EXPECT_FALSE(is_collection(std::vector<int>{1, 2}, true, element_type<double>));
  EXPECT_TRUE(is_collection(std::vector<double>{}, true, element_type<std::string>));  // nothing to reject
  EXPECT_TRUE(is_collection(std::vector<Circle>(2), true, element_type<Shape>));
  EXPECT_FALSE(is_collection(std::vector<Shape>(1), true, element_type<Circle>));

  std::vector<std::unique_ptr<Shape>> shapes;
  shapes.push_back(std::make_unique<Circle>());
  shapes.push_back(std::make_unique<Circle>());
  EXPECT_TRUE(is_collection(shapes, true, element_type<Circle>));
  shapes.push_back(std::make_unique<Square>());
  EXPECT_FALSE(is_collection(shapes, true, element_type<Circle>));
  EXPECT_TRUE(is_collection(shapes, true, element_type<Shape>));
  shapes.push_back(nullptr);
  EXPECT_FALSE(is_collection(shapes, true, element_type<Shape>));

  using Cell = std::variant<int, double, std::string>;
  EXPECT_TRUE(is_collection(std::vector<Cell>{1, 2}, true, element_type<int>));
  EXPECT_FALSE(is_collection(std::vector<Cell>{1, 2.5}, true, element_type<int>));
}

TEST(IsCollection, ValidatorRunsInOrderAfterAllTypeTests) {
  using Cell = std::variant<int, std::string>;
  const std::vector<Cell> cells{1, 2, -3, 4, std::string("x")};
  std::vector<int> seen;
  const auto positive = [&](const Cell& cell) {
    seen.push_back(std::get<int>(cell));
    return std::get<int>(cell) > 0;
  };
  // The string fails the type test before the validator ever sees an element.
  EXPECT_FALSE(is_collection(cells, true, element_type<int>, positive));
  EXPECT_TRUE(seen.empty());

  const std::vector<Cell> numbers{1, 2, -3, 4};
  EXPECT_FALSE(is_collection(numbers, true, element_type<int>, positive));
  EXPECT_EQ(seen, (std::vector<int>{1, 2, -3}));  // stops at the first rejected element

  EXPECT_TRUE(is_collection(std::vector<int>{1, 2}, true, any_element_type, [](int n) { return n > 0; }));
  EXPECT_FALSE(is_collection(std::string("ab"), true, any_element_type, [](char) { return true; }));
}

TEST(IsCollection, MapElementsAreKeyValuePairs) {
  const std::map<std::string, int> counts{{"a", 1}, {"b", 0}};
  EXPECT_TRUE(is_collection(counts, false, element_type<std::pair<const std::string, int>>));
  EXPECT_FALSE(is_collection(counts, false, any_element_type, [](const auto& entry) { return entry.second > 0; }));
}

}  // namespace
}  // namespace vovirido
