// Text frames and colour operations: the members that change them compute
// here, in place of the generated rows of the same members (which only
// default), on the class and the interface interop classes alike.
//
//   text frame `text = ...`   the text, and the frame's paragraphs made
//                             anew: one Paragraph per line (its `text`), each
//                             with one Portion holding that line (`text`)
//   add(operation[, parameter])             a new ColorOperation appended
//   insert(position, operation[, parameter]) ... inserted at position (0..n)
//   remove_at(index), clear()
//
// The operations are the collection's stored elements (item reads and
// assignments, length and iteration see them, and a saved presentation
// carries them); an operation holds `operation_type` and `parameter`.
#include "adding.hpp"
#include "members.hpp"
#include "store.hpp"
#include "stored.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {
namespace {

constexpr char kTextFrameClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_TextFram_DAB6F998";
constexpr char kITextFrame[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_ITextFra_835FDF64";

// A new object of `type` holding `text`, kept by `owner` as the element of
// the collection it keeps under `key` (made on first use, of `collection`).
void append_text_element(void* owner, const char* key, const char* collection, const char* type,
                         const std::string& text, std::string_view w) {
  Storage* s = storage_of(owner, w, true);
  if (!s) return;
  auto it = s->held.find(key);
  if (it == s->held.end() || !it->second.handle) {
    s->held[key] = ref_value(new_instance(collection));
    it = s->held.find(key);
  }
  void* items_owner = it->second.handle;
  void* made = new_instance(type);
  update(made, w, [&](Object& o) { o.properties["text"] = text; });
  if (std::vector<Value>* items = stored_in(items_owner, "text collection", w)) items->push_back(ref_value(made));
  else free_handle(made, w);
}

template <const char* C>
struct Text {
  static void SetText(void* self, PyStringArg* text) {
    const char* member = "set_Text";
    if (!begin(C, member, self, ArgText().handle(self).pystr(text))) return;
    auto w = where(C, member);
    const std::string whole = text_of(text);
    update(self, w, [&](Object& o) { KString::store(o, "text", text); });
    Storage* s = storage_of(self, w, true);
    if (!s) return;
    s->held.erase("handle:paragraphs");  // made anew
    size_t start = 0;
    for (;;) {
      const size_t end = whole.find('\n', start);
      const std::string line = whole.substr(start, end == std::string::npos ? std::string::npos : end - start);
      append_text_element(self, "handle:paragraphs", "Velmor.Revuza.ParagraphCollection", "Velmor.Revuza.Paragraph",
                          line, w);
      Storage* frame = storage_of(self, w);
      void* paragraphs = frame ? frame->held["handle:paragraphs"].handle : nullptr;
      std::vector<Value>* list = paragraphs ? stored_in(paragraphs, "text collection", w) : nullptr;
      if (list && !list->empty())
        append_text_element(list->back().handle, "handle:portions", "Velmor.Revuza.PortionCollection",
                            "Velmor.Revuza.Portion", line, w);
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
};

constexpr char kOperationsClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_ColorOpe_AC0AA08F";
constexpr char kIOperations[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IColorOp_BDF4B6BD";

constexpr const char* kOperation = "Velmor.Revuza.IColorOperation";
const Adding kAdd0{"call_000_Add", kOperation, {"operation_type", "parameter"}};
const Adding kAdd1{"call_001_Add", kOperation, {"operation_type"}};
const Adding kInsert0{"call_000_Insert", kOperation, {"index", "operation_type", "parameter"}};
const Adding kInsert1{"call_001_Insert", kOperation, {"index", "operation_type"}};

constexpr StoredNames kOperationNames{"colour operation collection", "operation", nullptr, "operation", nullptr};

#define VELMOR_OPERATION_ROWS(C)                                                                        \
  VELMOR_ADD_ROW(C, kAdd0, KEnum, KSingle), VELMOR_ADD_ROW(C, kAdd1, KEnum),                           \
      VELMOR_ADD_ROW(C, kInsert0, KInt32, KEnum, KSingle), VELMOR_ADD_ROW(C, kInsert1, KInt32, KEnum), \
      {C, "call_000_RemoveAt", member_fn(&StoredMembers<C, kOperationNames>::RemoveAt)},               \
      {C, "call_000_Clear", member_fn(&StoredMembers<C, kOperationNames>::Clear)}

const MemberRow rows[] = {
    {kTextFrameClass, "set_Text", member_fn(&Text<kTextFrameClass>::SetText)},
    {kITextFrame, "set_Text", member_fn(&Text<kITextFrame>::SetText)},
    VELMOR_OPERATION_ROWS(kOperationsClass),
    VELMOR_OPERATION_ROWS(kIOperations),
};
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace
}  // namespace velmor_standin::managed::revuza
