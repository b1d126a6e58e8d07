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

/// The numbers met in a list of edges as nodes 0 .. count-1, with each edge's
/// caller and callee node. Numbers are dense (the binding numbers of one
/// scope), so they stand for themselves; only a list with far larger numbers
/// than edges goes through a hash map.
class edge_nodes {
 public:
  static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
  explicit edge_nodes(const std::vector<KAV_TYPE_CALL>& edges)
      : caller(edges.size()), callee(edges.size()) {
    ostrel_frame frame("edge_nodes");
    constexpr std::size_t kDenseFactor = 8;
    constexpr std::size_t kDenseSlack = 64;
    ADT_NAT largest = 0;
    for (KAV_TYPE_CALL edge : edges) largest = std::max({largest, edge->Entity, edge->Callee});
    dense_ = largest <= kDenseFactor * edges.size() + kDenseSlack;
    if (dense_) count = largest + 1;
    for (std::size_t i = 0; i < edges.size(); ++i) {
      caller[i] = add(edges[i]->Entity);
      callee[i] = add(edges[i]->Callee);
    }
  }
  /// The node of a number, or `kNone` when no edge names it.
  std::uint32_t find(ADT_NAT number) const {
    if (dense_) return number < count ? number : kNone;
    auto it = sparse_.find(number);
    return it == sparse_.end() ? kNone : it->second;
  }

  std::uint32_t count = 0;
  std::vector<std::uint32_t> caller;  // per edge
  std::vector<std::uint32_t> callee;  // per edge

 private:
  std::uint32_t add(ADT_NAT number) {
    if (dense_) return number;
    auto [it, added] = sparse_.emplace(number, count);
    if (added) ++count;
    return it->second;
  }
  bool dense_ = false;
  std::unordered_map<ADT_NAT, std::uint32_t> sparse_;
};

/// The edges grouped by callee node, each group in list order: the edges of
/// node n are `edges[grouped[start[n]]]` .. `edges[grouped[start[n + 1] - 1]]`.
struct callee_groups {
  explicit callee_groups(const edge_nodes& nodes) : start(std::size_t{nodes.count} + 1, 0) {
    ostrel_frame frame("callee_groups");
    for (std::uint32_t callee : nodes.callee) ++start[callee + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    grouped.resize(nodes.callee.size());
    std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
    for (std::size_t i = 0; i < nodes.callee.size(); ++i) {
      grouped[fill[nodes.callee[i]]++] = static_cast<std::uint32_t>(i);
    }
  }
  std::vector<std::uint32_t> start;    // per node, one past the last
  std::vector<std::uint32_t> grouped;  // edge places
};

/// Whether the edges, read as a graph from caller to callee, hold a cycle (a
/// definition depending on itself, directly or through others).
bool KAV_COMPILE_KAV_HAS_CYCLE(const std::vector<KAV_TYPE_CALL>& edges) {
  ostrel_frame frame(__func__);
  const edge_nodes nodes(edges);
  const callee_groups groups(nodes);
  // The nodes that wait on nothing are taken off one by one, each releasing
  // its callers: every node comes off exactly when no cycle holds it.
  std::vector<std::uint32_t> waiting(nodes.count, 0);  // per node: callees not yet taken off
  for (std::uint32_t caller : nodes.caller) ++waiting[caller];
  std::vector<std::uint32_t> free_nodes;
  for (std::uint32_t n = 0; n < nodes.count; ++n) {
    if (waiting[n] == 0) free_nodes.push_back(n);
  }
  std::size_t taken = 0;
  while (!free_nodes.empty()) {
    const std::uint32_t n = free_nodes.back();
    free_nodes.pop_back();
    ++taken;
    for (std::uint32_t k = groups.start[n]; k < groups.start[n + 1]; ++k) {
      const std::uint32_t caller = nodes.caller[groups.grouped[k]];
      if (--waiting[caller] == 0) free_nodes.push_back(caller);
    }
  }
  return taken != nodes.count;
}

/// Whether every edge of `walk` comes after all edges of its callee.
bool KAV_COMPILE_KAV_IN_DEPENDENCY_ORDER(const std::vector<KAV_TYPE_CALL>& walk,
                                         const edge_nodes& nodes) {
  ostrel_frame frame(__func__);
  const ADT_NAT none = KAV_COMPILE_KAV_GET_DEFAULT_NO();
  std::vector<std::uint32_t> left(nodes.count, 0);  // per node: its edges not yet met
  for (std::uint32_t caller : nodes.caller) ++left[caller];
  for (std::size_t i = 0; i < walk.size(); ++i) {
    if (walk[i]->Callee != none && left[nodes.callee[i]] != 0) return false;
    --left[nodes.caller[i]];
  }
  return true;
}

}  // namespace

namespace {

/// BUILD_CALL_TREE on vectors: the edges of `edges` (in input order) appended
/// to `found` (in breadth-first order, so the list's last element first).
void breadth_first_order(ADT_NAT entity, ADT_NAT position, const std::vector<KAV_TYPE_CALL>& edges,
                         std::vector<KAV_TYPE_CALL>& found) {
  ostrel_frame frame("breadth_first_order");
  const ADT_NAT none = KAV_COMPILE_KAV_GET_DEFAULT_NO();
  // The input edges per callee, in input order; a callee's edges all move at
  // the first search for it.
  const edge_nodes nodes(edges);
  const callee_groups groups(nodes);
  std::vector<bool> moved_out(nodes.count, false);
  bool dropped = false;  // every edge left has been dropped
  std::size_t left = edges.size();
  ADT_NAT current = entity;
  ADT_NAT k = position;
  for (;;) {
    bool moved = false;
    const std::uint32_t node = dropped ? edge_nodes::kNone : nodes.find(current);
    if (node != edge_nodes::kNone && !moved_out[node] &&
        groups.start[node] != groups.start[node + 1]) {
      for (std::uint32_t g = groups.start[node]; g < groups.start[node + 1]; ++g) {
        found.push_back(edges[groups.grouped[g]]);
      }
      left -= groups.start[node + 1] - groups.start[node];
      moved_out[node] = true;
      moved = true;
    }
    if (!moved) {
      if (current == none) {
        KAV_COMPILE_KAV_PRINT_ERROR_NO_INDEPENDENT_ENTITY();
        dropped = true;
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
}

}  // namespace

void KAV_COMPILE_KAV_BUILD_CALL_TREE(ADT_NAT entity, ADT_NAT position, KAV_CALL_LIST& input,
                                     KAV_CALL_LIST& ordered) {
  ostrel_frame frame(__func__);
  std::vector<KAV_TYPE_CALL> found = edges_of(ordered);
  std::reverse(found.begin(), found.end());  // breadth-first order
  breadth_first_order(entity, position, edges_of(input), found);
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

namespace {

/// DEPENDENCY_ORDER_CALL_TREE on the edges in the order of the copies: true
/// with `walk` reordered, false when it stays as it is.
bool dependency_order(std::vector<KAV_TYPE_CALL>& walk) {
  ostrel_frame frame("dependency_order");
  const ADT_NAT none = KAV_COMPILE_KAV_GET_DEFAULT_NO();
  const edge_nodes nodes(walk);
  if (KAV_COMPILE_KAV_IN_DEPENDENCY_ORDER(walk, nodes)) return false;
  // Per node: its own edges not yet placed (a node without edges is complete).
  std::vector<std::uint32_t> own_left(nodes.count, 0);
  for (std::uint32_t caller : nodes.caller) ++own_left[caller];
  // An edge waits for the last edge of its callee; placing that one releases
  // the waiting edges in the order they were met.
  std::vector<KAV_TYPE_CALL> placed;
  std::unordered_map<std::uint32_t, std::vector<std::size_t>> waiting;
  std::deque<std::size_t> ready;
  for (std::size_t i = 0; i < walk.size(); ++i) {
    if (walk[i]->Callee != none && own_left[nodes.callee[i]] != 0) {
      waiting[nodes.callee[i]].push_back(i);
      continue;
    }
    ready.push_back(i);
    while (!ready.empty()) {
      const std::size_t next = ready.front();
      ready.pop_front();
      placed.push_back(walk[next]);
      if (--own_left[nodes.caller[next]] != 0) continue;
      auto released = waiting.find(nodes.caller[next]);
      if (released == waiting.end()) continue;
      ready.insert(ready.end(), released->second.begin(), released->second.end());
      waiting.erase(released);
    }
  }
  // Edges still waiting lie on a cycle: the order stays as it was.
  if (placed.size() != walk.size()) return false;
  walk = std::move(placed);
  return true;
}

}  // namespace

KAV_CALL_LIST KAV_COMPILE_KAV_DEPENDENCY_ORDER_CALL_TREE(KAV_CALL_LIST ordered) {
  ostrel_frame frame(__func__);
  std::vector<KAV_TYPE_CALL> walk = edges_of(ordered);
  std::reverse(walk.begin(), walk.end());  // the order of the copies
  if (!dependency_order(walk)) return ordered;
  return list_built_at_head(walk);
}

std::vector<KAV_TYPE_CALL> KAV_COMPILE_KAV_ORDER_CALL_TREE_EDGES(KAV_CALL_LIST calls,
                                                                 KAV_MEM_LIST extern_types) {
  ostrel_frame frame(__func__);
  KAV_CALL_LIST input = calls;
  KAV_COMPILE_KAV_ADD_EXTERN_LEAF_CALLS(extern_types, input);
  // The breadth-first order is already the order of the copies.
  std::vector<KAV_TYPE_CALL> walk;
  breadth_first_order(KAV_COMPILE_KAV_GET_DEFAULT_NO(), kFirstPosition, edges_of(input), walk);
  // The check reports only edges that close a cycle, and its path is not kept:
  // without a cycle it has nothing to say. The usual breadth-first order
  // already reaches every edge after the edges of its callee, which no cycle
  // allows (an edge on one would come after itself), unless an edge leaves
  // from number 0, which the order does not follow.
  const ADT_NAT none = KAV_COMPILE_KAV_GET_DEFAULT_NO();
  const bool from_none = std::any_of(walk.begin(), walk.end(),
                                     [none](KAV_TYPE_CALL edge) { return edge->Entity == none; });
  if (!from_none && KAV_COMPILE_KAV_IN_DEPENDENCY_ORDER(walk, edge_nodes(walk))) return walk;
  if (KAV_COMPILE_KAV_HAS_CYCLE(walk)) {
    KAV_NAT_LIST path = KAV_ADT_NIL_NAT_LIST();
    KAV_COMPILE_KAV_CHECK_CALL_TREE(list_built_at_head(walk), none, path);
  }
  dependency_order(walk);
  return walk;
}

KAV_CALL_LIST KAV_COMPILE_KAV_ORDER_CALL_TREE(KAV_CALL_LIST calls, KAV_MEM_LIST extern_types) {
  ostrel_frame frame(__func__);
  return list_built_at_head(KAV_COMPILE_KAV_ORDER_CALL_TREE_EDGES(calls, extern_types));
}
