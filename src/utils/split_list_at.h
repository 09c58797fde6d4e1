#pragma once
// Cuts a sequence into contiguous runs where a test of two neighbouring keys says so.

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <iterator>
#include <ranges>
#include <vector>

namespace vovirido {

// Splits `elems` (any input range; it is copied, so single-pass ranges work) into pieces.
//
// The keys are `is_bound_args` when it is not empty, `elems` otherwise. For every pair of
// neighbouring keys, in order, is_bound(earlier, later) is called exactly once; true cuts the
// sequence before the later key's position. The pieces are the elements between consecutive
// cuts, with cuts also at 0 and at the number of keys, so the result always has at least one
// piece: an empty input gives one empty piece. Keys fewer than the elements leave out the
// elements past the last key; more keys than elements can add empty pieces at the end.
//
// Example: 1 2 3 1 2 1 with is_bound(a, b) = b < a gives (1 2 3) (1 2) (1).
//
// Since empty keys fall back to the elements, is_bound must accept two elements as well as two
// keys.
template <std::ranges::input_range Elems, std::ranges::input_range Keys, typename IsBound>
  requires std::predicate<IsBound&, const std::ranges::range_value_t<Keys>&,
                          const std::ranges::range_value_t<Keys>&> &&
           std::predicate<IsBound&, const std::ranges::range_value_t<Elems>&,
                          const std::ranges::range_value_t<Elems>&>
std::vector<std::vector<std::ranges::range_value_t<Elems>>> split_list_at(Elems&& elems, IsBound is_bound,
                                                                        Keys&& is_bound_args) {
  using Element = std::ranges::range_value_t<Elems>;
  using Key = std::ranges::range_value_t<Keys>;
  std::vector<Element> elements;
  for (auto&& element : elems) elements.emplace_back(element);
  std::vector<Key> given_keys;
  for (auto&& key : is_bound_args) given_keys.emplace_back(key);

  std::vector<std::size_t> cuts{0};
  const auto mark_cuts = [&](const auto& keys) {
    for (std::size_t i = 1; i < keys.size(); ++i) {
      if (is_bound(keys[i - 1], keys[i])) cuts.push_back(i);
    }
    cuts.push_back(keys.size());
  };
  if (given_keys.empty()) {
    mark_cuts(elements);
  } else {
    mark_cuts(given_keys);
  }

  std::vector<std::vector<Element>> pieces;
  pieces.reserve(cuts.size() - 1);
  for (std::size_t c = 1; c < cuts.size(); ++c) {
    const auto from = std::min(cuts[c - 1], elements.size());
    const auto to = std::min(cuts[c], elements.size());
    pieces.emplace_back(std::make_move_iterator(elements.begin() + static_cast<std::ptrdiff_t>(from)),
                        std::make_move_iterator(elements.begin() + static_cast<std::ptrdiff_t>(to)));
  }
  return pieces;
}

// The keys are the elements themselves.
template <std::ranges::input_range Elems, typename IsBound>
  requires std::predicate<IsBound&, const std::ranges::range_value_t<Elems>&,
                          const std::ranges::range_value_t<Elems>&>
std::vector<std::vector<std::ranges::range_value_t<Elems>>> split_list_at(Elems&& elems, IsBound is_bound) {
  return split_list_at(std::forward<Elems>(elems), std::move(is_bound),
                       std::ranges::empty_view<std::ranges::range_value_t<Elems>>{});
}

}  // namespace vovirido
