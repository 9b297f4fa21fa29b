// SmartArt node trees: the members that read and change a diagram's nodes
// compute here, in place of the generated rows of the same members (which
// only default), on the class and the interface interop classes alike.
//
//   diagram.nodes           the diagram's top-level node collection, kept
//                           under its "handle:nodes" (level 1)
//   node.child_nodes        the node's child collection, kept under its
//                           "handle:child_nodes" (the node's level + 1)
//   diagram.all_nodes       a new collection of every node of the tree,
//                           depth first (a snapshot: adding to it changes
//                           no tree)
//   add_node()              a new SmartArtNode appended, and answered
//   add_node_by_position(p) one inserted at p (0..n; else
//                           ArgumentOutOfRangeException)
//   remove_node(index)      the node at index taken out (else
//                           ArgumentOutOfRangeException)
//   remove_node(node)       that node taken out (one not there: nothing)
//   node.remove()           the node taken out of its collection: True, or
//                           False when it is in none
//   node.position = p       the node moved to p among its siblings (0..n-1;
//                           else ArgumentOutOfRangeException)
//
// The nodes are the collections' stored elements, so length, indexing and
// iteration read them and a saved presentation carries the tree. Each node
// holds what the generated getters read: `level` and `position` (kept up
// to date by every change of its collection), and a reference to the
// collection it is in (renewed whenever the collection is read through its
// owner), by which it removes and moves itself.
#include <cstdint>
#include <string>
#include <vector>

#include "members.hpp"
#include "store.hpp"
#include "stored.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {
namespace {

#define VELMOR_SMARTART "WrpNs_Velmor.WrpNs_Revuza.WrpNs_SmartArt."
constexpr char kSmartArtClass[] = VELMOR_SMARTART "WrpCs_SmartArt_149FBAC2";
constexpr char kISmartArt[] = VELMOR_SMARTART "WrpCs_ISmartAr_95B2C895";
constexpr char kNodeClass[] = VELMOR_SMARTART "WrpCs_SmartArt_141C3C63";
constexpr char kINode[] = VELMOR_SMARTART "WrpCs_ISmartAr_2567C2BF";
constexpr char kNodesClass[] = VELMOR_SMARTART "WrpCs_SmartArt_BA4DF350";
constexpr char kINodes[] = VELMOR_SMARTART "WrpCs_ISmartAr_CBDA1E63";
#undef VELMOR_SMARTART

constexpr const char* kNodeType = "Velmor.Revuza.SmartArt.SmartArtNode";
constexpr const char* kNodesType = "Velmor.Revuza.SmartArt.SmartArtNodeCollection";
constexpr const char* kNodesKey = "handle:nodes";
constexpr const char* kChildNodesKey = "handle:child_nodes";
// On a collection: the level of its nodes, and its own kept handle.
constexpr const char* kNodeLevel = "node_level";
constexpr const char* kSelf = "self";
// On a node: the kept handle of the collection it is in.
constexpr const char* kParent = "parent";

std::vector<Value>* nodes_in(void* collection, std::string_view w) {
  return stored_in(collection, "node collection", w);
}

// The kept handle a handle property names, or null when it is gone.
void* kept_ref(void* h, const char* key, std::string_view w) {
  auto o = object(h, w);
  if (!o) return nullptr;
  auto it = o->properties.find(key);
  const HandleRef* ref = it == o->properties.end() ? nullptr : std::get_if<HandleRef>(&it->second);
  return ref && handle_state(ref->handle) == 1 ? ref->handle : nullptr;
}

// The collection's own kept handle (`self` when it has none).
void* kept_collection(void* self, std::string_view w) {
  void* kept = kept_ref(self, kSelf, w);
  return kept && handle_id(kept) == handle_id(self) ? kept : self;
}

// Gives each node of the collection its position, the collection's level
// and the collection as its parent.
void relink(void* collection, std::string_view w) {
  void* kept = kept_collection(collection, w);
  auto c = object(kept, w);
  std::vector<Value>* items = c ? nodes_in(kept, w) : nullptr;
  if (!items) return;
  const int64_t level = c->int_property(kNodeLevel, 1);
  for (size_t i = 0; i < items->size(); ++i)
    if (void* node = (*items)[i].handle)
      update(node, w, [&](Object& o) {
        o.properties["position"] = static_cast<int64_t>(i);
        o.properties["level"] = level;
        o.properties[kParent] = HandleRef{kept};
      });
}

void unlink(void* node, std::string_view w) {
  update(node, w, [](Object& o) { o.properties.erase(kParent); });
}

// The node collection `owner` keeps under `key` (made on first use with
// nodes of `level`), relinked; a borrowed handle or null.
void* kept_nodes(void* owner, const char* key, int64_t level, std::string_view w) {
  Storage* s = storage_of(owner, w, true);
  if (!s) return nullptr;
  auto it = s->held.find(key);
  if (it == s->held.end() || !it->second.handle) {
    void* made = new_instance(kNodesType);
    if ((s = storage_of(owner, w, true)) == nullptr) {
      free_handle(made, w);
      return nullptr;
    }
    s->held[key] = ref_value(made);
    it = s->held.find(key);
  }
  void* kept = it->second.handle;
  update(kept, w, [&](Object& o) {
    o.properties[kNodeLevel] = level;
    o.properties[kSelf] = HandleRef{kept};
  });
  relink(kept, w);
  return kept;
}

void answer_kept(void* kept, PyObjectOutArg* out, std::string_view w) {
  give(kept ? new_alias(kept, w) : nullptr, out, w);
}

template <const char* C>
void GetNodes(void* self, PyObjectOutArg* out) {
  const char* member = "get_Nodes";
  clear(out);
  if (!begin(C, member, self, ArgText().handle(self).pointer(out))) return;
  auto w = where(C, member);
  answer_kept(kept_nodes(self, kNodesKey, 1, w), out, w);
}

template <const char* C>
void GetChildNodes(void* self, PyObjectOutArg* out) {
  const char* member = "get_ChildNodes";
  clear(out);
  if (!begin(C, member, self, ArgText().handle(self).pointer(out))) return;
  auto w = where(C, member);
  auto o = object(self, w);
  if (o) answer_kept(kept_nodes(self, kChildNodesKey, o->int_property("level", 1) + 1, w), out, w);
}

// Appends the nodes of `collection` and of their child collections, depth first.
void collect(void* collection, std::vector<Value>& all, std::string_view w) {
  std::vector<Value>* items = collection ? nodes_in(collection, w) : nullptr;
  if (!items) return;
  const std::vector<Value> nodes = *items;
  for (const Value& v : nodes) {
    if (!v.handle) continue;
    all.push_back(v);
    void* children = nullptr;
    if (Storage* s = storage_of(v.handle, w))
      if (auto it = s->held.find(kChildNodesKey); it != s->held.end()) children = it->second.handle;
    if (children) collect(children, all, w);
  }
}

template <const char* C>
void GetAllNodes(void* self, PyObjectOutArg* out) {
  const char* member = "get_AllNodes";
  clear(out);
  if (!begin(C, member, self, ArgText().handle(self).pointer(out))) return;
  auto w = where(C, member);
  std::vector<Value> all;
  collect(kept_nodes(self, kNodesKey, 1, w), all, w);
  void* snapshot = new_instance(kNodesType);
  if (std::vector<Value>* items = nodes_in(snapshot, w)) *items = std::move(all);
  give(snapshot, out, w);
}

// A new node put at `index` (kAtEnd: last) of the collection, answered.
void add_at(void* self, int64_t index, PyObjectOutArg* out, std::string_view w) {
  std::vector<Value>* items = nodes_in(self, w);
  if (!items || !insertable(*items, index, w)) return;
  void* node = new_instance(kNodeType);
  if ((items = nodes_in(self, w)) == nullptr) {
    free_handle(node, w);
    return;
  }
  place(*items, index, node, out, w);
  relink(self, w);
}

template <const char* C>
void AddNode(void* self, PyObjectOutArg* out) {
  const char* member = "call_000_AddNode";
  clear(out);
  if (begin(C, member, self, ArgText().handle(self).pointer(out))) add_at(self, kAtEnd, out, where(C, member));
}

template <const char* C>
void AddNodeByPosition(void* self, int32_t position, PyObjectOutArg* out) {
  const char* member = "call_000_AddNodeByPosition";
  clear(out);
  if (begin(C, member, self, ArgText().handle(self).integer(position).pointer(out)))
    add_at(self, position, out, where(C, member));
}

// Takes element `index` out of the collection and relinks the rest.
void take_out(void* collection, std::vector<Value>& items, int64_t index, std::string_view w) {
  if (index >= 0 && static_cast<size_t>(index) < items.size())
    if (void* node = items[static_cast<size_t>(index)].handle) unlink(node, w);
  remove_at(items, index, w);
  relink(collection, w);
}

template <const char* C>
void RemoveNodeAt(void* self, int32_t index) {
  const char* member = call_name(0, "RemoveNode");
  if (!begin(C, member, self, ArgText().handle(self).integer(index))) return;
  auto w = where(C, member);
  if (std::vector<Value>* items = nodes_in(self, w)) take_out(self, *items, index, w);
}

template <const char* C>
void RemoveNode(void* self, VariantArg* node) {
  const char* member = call_name(1, "RemoveNode");
  if (!begin(C, member, self, ArgText().handle(self).variant(node))) return;
  auto w = where(C, member);
  std::vector<Value>* items = nodes_in(self, w);
  const int64_t i = items ? index_in(*items, handle_arg(node)) : -1;
  if (i >= 0) take_out(self, *items, i, w);
}

template <const char* C>
uint8_t Remove(void* self) {
  const char* member = "call_000_Remove";
  if (!begin(C, member, self, ArgText().handle(self))) return 0;
  auto w = where(C, member);
  void* parent = kept_ref(self, kParent, w);
  std::vector<Value>* items = parent ? nodes_in(parent, w) : nullptr;
  const int64_t i = items ? index_in(*items, self) : -1;
  if (i < 0) return 0;
  take_out(parent, *items, i, w);
  return 1;
}

template <const char* C>
void SetPosition(void* self, int32_t position) {
  const char* member = "set_Position";
  if (!begin(C, member, self, ArgText().handle(self).integer(position))) return;
  auto w = where(C, member);
  void* parent = kept_ref(self, kParent, w);
  std::vector<Value>* items = parent ? nodes_in(parent, w) : nullptr;
  if (!items || index_in(*items, self) < 0) {
    update(self, w, [&](Object& o) { o.properties["position"] = static_cast<int64_t>(position); });
    return;
  }
  move_to(*items, position, {self}, "node", w);
  relink(parent, w);
}

#define VELMOR_DIAGRAM_ROWS(C)                                   \
  {C, "get_Nodes", member_fn(&GetNodes<C>)},                     \
      {C, "get_AllNodes", member_fn(&GetAllNodes<C>)}
#define VELMOR_NODE_ROWS(C)                                      \
  {C, "get_ChildNodes", member_fn(&GetChildNodes<C>)},           \
      {C, "call_000_Remove", member_fn(&Remove<C>)},             \
      {C, "set_Position", member_fn(&SetPosition<C>)}
#define VELMOR_NODES_ROWS(C)                                                  \
  {C, call_name(0, "RemoveNode"), member_fn(&RemoveNodeAt<C>)},               \
      {C, call_name(1, "RemoveNode"), member_fn(&RemoveNode<C>)},             \
      {C, "call_000_AddNode", member_fn(&AddNode<C>)},                        \
      {C, "call_000_AddNodeByPosition", member_fn(&AddNodeByPosition<C>)}

const MemberRow rows[] = {
    VELMOR_DIAGRAM_ROWS(kSmartArtClass), VELMOR_DIAGRAM_ROWS(kISmartArt),
    VELMOR_NODE_ROWS(kNodeClass),        VELMOR_NODE_ROWS(kINode),
    VELMOR_NODES_ROWS(kNodesClass),      VELMOR_NODES_ROWS(kINodes),
};
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace
}  // namespace velmor_standin::managed::revuza
