// Call tree: breadth-first ordering of the dependency edges, the cycle check,
// and the dependency order of the memory and constant copies. Every walk runs
// on vectors and hash indexes built once, so the results and messages come in
// the order of the list walks they stand for at O(E log E).
#include "analysis/kav_call_tree.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <limits>
#include <numeric>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/kav_config.h"
#include "model/kav_errors.h"
#include "model/kav_list_walk.h"
#include "runtime/kav_output.h"
#include "runtime/ostrel_except.h"

namespace {

constexpr const char* kCircularReferences = "found circular references";
/// Positions in the ordered list count from its last element, the first being 1.
constexpr ADT_NAT kFirstPosition = 1;

std::vector<KAV_TYPE_CALL> edges_of(KAV_CALL_LIST list) {
  ostrel_frame frame(__func__);
  std::vector<KAV_TYPE_CALL> edges;
  for (; KAV_LIST_IS_CONS(list); list = list->CALL_LIST.tail) edges.push_back(list->CALL_LIST.head);
  return edges;
}

/// The list built by putting `edges` at the head one after the other: walked
/// from its last element it gives `edges` in order.
KAV_CALL_LIST list_built_at_head(const std::vector<KAV_TYPE_CALL>& edges) {
  ostrel_frame frame(__func__);
  KAV_CALL_LIST list = KAV_ADT_NIL_CALL_LIST();
  for (KAV_TYPE_CALL edge : edges) list = KAV_ADT_CALL_LIST(edge, list);
  return list;
}

/// Positions 0 .. n-1 of which some have been taken out: the nearest position
/// still in at or after, or at or before, a given one, in near-constant time
/// (union-find with path halving over the positions taken out).
class positions_left {
 public:
  static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
  explicit positions_left(std::size_t count) : after_(count + 1), before_(count + 1) {
    std::iota(after_.begin(), after_.end(), std::uint32_t{0});
    std::iota(before_.begin(), before_.end(), std::uint32_t{0});
  }
  /// The first position still in at or after `at`; the count when there is none.
  std::uint32_t at_or_after(std::uint32_t at) {
    while (after_[at] != at) at = after_[at] = after_[after_[at]];
    return at;
  }
  /// The last position still in at or before `at`, or `kNone`. `before_` is
  /// shifted by one: its slot 0 stands for "none".
  std::uint32_t at_or_before(std::uint32_t at) {
    std::uint32_t slot = at + 1;
    while (before_[slot] != slot) slot = before_[slot] = before_[before_[slot]];
    return slot == 0 ? kNone : slot - 1;
  }
  void take_out(std::uint32_t at) {
    after_[at] = at + 1;
    before_[at + 1] = at;
  }

 private:
  std::vector<std::uint32_t> after_;
  std::vector<std::uint32_t> before_;
};

/// The remaining edges of one cycle check: their places in the checked list,
/// all of them and grouped by callee (each group in list order), with the
/// places taken out skipped over.
class remaining_edges {
 public:
  explicit remaining_edges(const std::vector<KAV_TYPE_CALL>& edges)
      : edges_(edges),
        left_(edges.size()),
        all_(edges.size()),
        grouped_(edges.size()),
        slot_(edges.size()),
        in_groups_(edges.size()) {
    ostrel_frame frame(__func__);
    for (KAV_TYPE_CALL edge : edges) ++groups_[edge->Callee].end;
    std::uint32_t start = 0;
    for (auto& [callee, group] : groups_) {
      group.begin = start;
      start += group.end;
      group.end = group.begin;  // the end moves while the group is filled
    }
    for (std::size_t place = 0; place < edges.size(); ++place) {
      group_range& group = groups_[edges[place]->Callee];
      slot_[place] = group.end;
      grouped_[group.end++] = static_cast<std::uint32_t>(place);
    }
  }
  bool empty() const { return left_ == 0; }
  /// The first remaining place in the walk direction.
  std::size_t first(bool forward) {
    const auto last = static_cast<std::uint32_t>(edges_.size() - 1);
    return forward ? all_.at_or_after(0) : all_.at_or_before(last);
  }
  /// The next remaining place after `place` in the walk direction whose edge has
  /// callee `callee`; `kNone` when there is none. `place` may be `kStart`.
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  static constexpr std::size_t kStart = static_cast<std::size_t>(-1);
  std::size_t next(ADT_NAT callee, std::size_t place, bool forward) {
    ostrel_frame frame(__func__);
    auto found = groups_.find(callee);
    if (found == groups_.end()) return kNone;
    const auto begin = grouped_.begin() + found->second.begin;
    const auto end = grouped_.begin() + found->second.end;
    if (forward) {
      const auto from = place == kStart ? begin : std::upper_bound(begin, end, place);
      const std::uint32_t at = in_groups_.at_or_after(offset(from));
      return at < found->second.end ? grouped_[at] : kNone;
    }
    const auto below = place == kStart ? end : std::lower_bound(begin, end, place);
    if (below == begin) return kNone;
    const std::uint32_t at = in_groups_.at_or_before(offset(below) - 1);
    return at != positions_left::kNone && at >= found->second.begin ? grouped_[at] : kNone;
  }
  void remove(std::size_t place) {
    ostrel_frame frame(__func__);
    all_.take_out(static_cast<std::uint32_t>(place));
    in_groups_.take_out(slot_[place]);
    --left_;
  }

 private:
  struct group_range {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
  };
  std::uint32_t offset(std::vector<std::uint32_t>::const_iterator at) const {
    return static_cast<std::uint32_t>(at - grouped_.begin());
  }

  const std::vector<KAV_TYPE_CALL>& edges_;
  std::size_t left_;
  positions_left all_;                               // over the places
  std::vector<std::uint32_t> grouped_;               // the places, grouped by callee
  std::vector<std::uint32_t> slot_;                  // per place: its slot in grouped_
  positions_left in_groups_;                         // over the slots of grouped_
  std::unordered_map<ADT_NAT, group_range> groups_;  // per callee: its slots
};

/// The path of callees passed on the followed chain.
class call_path {
 public:
  explicit call_path(KAV_NAT_LIST list) {
    ostrel_frame frame(__func__);
    for (; KAV_LIST_IS_CONS(list); list = list->NAT_LIST.tail)
      order_.push_back(list->NAT_LIST.head);
    std::reverse(order_.begin(), order_.end());
    members_.insert(order_.begin(), order_.end());
  }
  bool holds(ADT_NAT number) const { return members_.count(number) != 0; }
  void push(ADT_NAT number) {
    order_.push_back(number);
    members_.insert(number);
  }
  /// Takes the members out one by one: clearing the whole set would cost its
  /// bucket count each time, and the path is emptied once per chain.
  void clear() {
    ostrel_frame frame(__func__);
    for (ADT_NAT number : order_) members_.erase(number);
    order_.clear();
  }
  /// The path as a list, the newest callee at the head.
  KAV_NAT_LIST list() const {
    ostrel_frame frame(__func__);
    KAV_NAT_LIST list = KAV_ADT_NIL_NAT_LIST();
    for (ADT_NAT number : order_) list = KAV_ADT_NAT_LIST(number, list);
    return list;
  }

 private:
  std::vector<ADT_NAT> order_;
  std::unordered_set<ADT_NAT> members_;
};

/// One pass of the cycle check over the remaining edges in the walk direction,
/// from `value`: each edge whose callee is the current value is taken out;
/// its caller on the path (or the edge from a definition to itself) closes a
/// cycle, otherwise the chain goes on from its caller. Returns whether the
/// chain moved.
bool KAV_COMPILE_KAV_SEARCH_CALL_TREE(const std::vector<KAV_TYPE_CALL>& edges,
                                      remaining_edges& remaining, bool forward, ADT_NAT& value,
                                      call_path& path) {
  ostrel_frame frame(__func__);
  bool found = false;
  std::size_t place = remaining_edges::kStart;
  while ((place = remaining.next(value, place, forward)) != remaining_edges::kNone) {
    KAV_TYPE_CALL edge = edges[place];
    remaining.remove(place);
    if (path.holds(edge->Entity) || edge->Entity == edge->Callee) {
      KAV_COMPILE_KAV_PRINT_ERROR_CIRCULAR_REFERENCES();
      continue;
    }
    path.push(edge->Callee);
    value = edge->Entity;
    found = true;
  }
  return found;
}

}  // namespace

void KAV_COMPILE_KAV_BUILD_CALL_TREE(ADT_NAT entity, ADT_NAT position, KAV_CALL_LIST& input,
                                     KAV_CALL_LIST& ordered) {
  ostrel_frame frame(__func__);
  const ADT_NAT none = KAV_COMPILE_KAV_GET_DEFAULT_NO();
  std::vector<KAV_TYPE_CALL> found = edges_of(ordered);
  std::reverse(found.begin(), found.end());  // breadth-first order
  // The input edges per callee, in input order; a callee's edges all move at
  // the first search for it.
  std::unordered_map<ADT_NAT, std::vector<KAV_TYPE_CALL>> by_callee;
  std::size_t left = 0;
  for (KAV_TYPE_CALL edge : edges_of(input)) {
    by_callee[edge->Callee].push_back(edge);
    ++left;
  }
  ADT_NAT current = entity;
  ADT_NAT k = position;
  for (;;) {
    bool moved = false;
    auto bucket = by_callee.find(current);
    if (bucket != by_callee.end()) {
      found.insert(found.end(), bucket->second.begin(), bucket->second.end());
      left -= bucket->second.size();
      moved = true;
      by_callee.erase(bucket);
    }
    if (!moved) {
      if (current == none) {
        KAV_COMPILE_KAV_PRINT_ERROR_NO_INDEPENDENT_ENTITY();
        by_callee.clear();
        left = 0;
      } else {
        ++k;
      }
    }
    const ADT_NAT next =
        k >= kFirstPosition && k <= found.size() ? found[k - kFirstPosition]->Entity : none;
    if (next == none) break;
    current = next;
  }
  if (left != 0) KAV_COMPILE_KAV_PRINT_ERROR_NO_INDEPENDENT_ENTITY();
  input = KAV_ADT_NIL_CALL_LIST();
  ordered = list_built_at_head(found);
}

void KAV_COMPILE_KAV_CHECK_CALL_TREE(KAV_CALL_LIST ordered, ADT_NAT start, KAV_NAT_LIST& path) {
  ostrel_frame frame(__func__);
  const std::vector<KAV_TYPE_CALL> edges = edges_of(ordered);
  remaining_edges remaining(edges);
  call_path chain(path);
  ADT_NAT value = start;
  bool forward = true;  // the first pass walks the list from its head
  for (;;) {
    const bool had_edges = !remaining.empty();
    const std::size_t first = had_edges ? remaining.first(forward) : remaining_edges::kNone;
    const bool found = KAV_COMPILE_KAV_SEARCH_CALL_TREE(edges, remaining, forward, value, chain);
    // The edges left over form the next list in reverse order.
    forward = !forward;
    if (found) continue;
    if (!had_edges) break;
    chain.clear();
    value = edges[first]->Callee;
  }
  path = chain.list();
}

void KAV_COMPILE_KAV_PRINT_ERROR_CIRCULAR_REFERENCES() {
  ostrel_frame frame(__func__);
  KAV_COMPILE_KAV_PRINT_ERROR_HEADER();
  KAV_WRITE_STRING(kCircularReferences);
  KAV_COMPILE_KAV_PRINT_ERROR_END();
}

void KAV_COMPILE_KAV_ADD_EXTERN_LEAF_CALLS(KAV_MEM_LIST extern_types, KAV_CALL_LIST& calls) {
  ostrel_frame frame(__func__);
  const ADT_NAT none = KAV_COMPILE_KAV_GET_DEFAULT_NO();
  std::unordered_set<ADT_NAT> externs;
  for (KAV_MEM_LIST list = extern_types; KAV_LIST_IS_CONS(list); list = list->MEM_LIST.tail) {
    externs.insert(list->MEM_LIST.head->No);
  }
  externs.erase(none);
  if (externs.empty()) return;
  const std::vector<KAV_TYPE_CALL> edges = edges_of(calls);
  std::unordered_set<ADT_NAT> with_edges;
  for (KAV_TYPE_CALL edge : edges) with_edges.insert(edge->Entity);
  std::vector<KAV_TYPE_CALL> leaves;
  for (KAV_TYPE_CALL edge : edges) {
    const ADT_NAT callee = edge->Callee;
    if (externs.count(callee) == 0 || with_edges.count(callee) != 0) continue;
    with_edges.insert(callee);
    leaves.push_back(KAV_ADT_CALL(callee, none, KAV_COMPILE_KAV_GET_DEFAULT_NAME()));
  }
  for (auto it = leaves.rbegin(); it != leaves.rend(); ++it) calls = KAV_ADT_CALL_LIST(*it, calls);
}

KAV_CALL_LIST KAV_COMPILE_KAV_DEPENDENCY_ORDER_CALL_TREE(KAV_CALL_LIST ordered) {
  ostrel_frame frame(__func__);
  const ADT_NAT none = KAV_COMPILE_KAV_GET_DEFAULT_NO();
  std::vector<KAV_TYPE_CALL> walk = edges_of(ordered);
  std::reverse(walk.begin(), walk.end());  // the order of the copies
  std::unordered_map<ADT_NAT, std::size_t> own_left;
  for (KAV_TYPE_CALL edge : walk) ++own_left[edge->Entity];
  auto complete = [&own_left](ADT_NAT number) {
    auto it = own_left.find(number);
    return it == own_left.end() || it->second == 0;
  };
  {
    std::unordered_map<ADT_NAT, std::size_t> left = own_left;
    bool in_order = true;
    for (KAV_TYPE_CALL edge : walk) {
      auto it = left.find(edge->Callee);
      if (edge->Callee != none && it != left.end() && it->second != 0) {
        in_order = false;
        break;
      }
      --left[edge->Entity];
    }
    if (in_order) return ordered;
  }
  // An edge waits for the last edge of its callee; placing that one releases
  // the waiting edges in the order they were met.
  std::vector<KAV_TYPE_CALL> placed;
  std::unordered_map<ADT_NAT, std::vector<KAV_TYPE_CALL>> waiting;
  std::deque<KAV_TYPE_CALL> ready;
  for (KAV_TYPE_CALL edge : walk) {
    if (edge->Callee != none && !complete(edge->Callee)) {
      waiting[edge->Callee].push_back(edge);
      continue;
    }
    ready.push_back(edge);
    while (!ready.empty()) {
      KAV_TYPE_CALL next = ready.front();
      ready.pop_front();
      placed.push_back(next);
      if (--own_left[next->Entity] != 0) continue;
      auto released = waiting.find(next->Entity);
      if (released == waiting.end()) continue;
      ready.insert(ready.end(), released->second.begin(), released->second.end());
      waiting.erase(released);
    }
  }
  // Edges still waiting lie on a cycle: the order stays as it was.
  if (placed.size() != walk.size()) return ordered;
  return list_built_at_head(placed);
}

KAV_CALL_LIST KAV_COMPILE_KAV_ORDER_CALL_TREE(KAV_CALL_LIST calls, KAV_MEM_LIST extern_types) {
  ostrel_frame frame(__func__);
  KAV_CALL_LIST input = calls;
  KAV_COMPILE_KAV_ADD_EXTERN_LEAF_CALLS(extern_types, input);
  KAV_CALL_LIST ordered = KAV_ADT_NIL_CALL_LIST();
  KAV_COMPILE_KAV_BUILD_CALL_TREE(KAV_COMPILE_KAV_GET_DEFAULT_NO(), kFirstPosition, input, ordered);
  KAV_NAT_LIST path = KAV_ADT_NIL_NAT_LIST();
  KAV_COMPILE_KAV_CHECK_CALL_TREE(ordered, KAV_COMPILE_KAV_GET_DEFAULT_NO(), path);
  return KAV_COMPILE_KAV_DEPENDENCY_ORDER_CALL_TREE(ordered);
}
