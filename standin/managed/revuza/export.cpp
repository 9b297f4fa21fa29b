// The export types' members that compute in the stand-in, in place of the
// generated rows (which only default):
//
//   PresentationAnimationsGenerator.run   counts the slides it is given into
//                                          `exported_revuza`: a managed
//                                          enumerable's elements, or a Python
//                                          iterable read item by item through
//                                          the ISlide iterator step of the
//                                          product's read-back table
//   save of a presentation with options   log_save_options: one call-log
//                                          record of the values the options
//                                          object holds
//   save(options) of XAML                  logs the call and the options,
//                                          and writes nothing (it names no
//                                          destination)
//   Output.add(path, text_content)         answers a new web OutputFile that
//                                          keeps its path and text
//   OutputFile.write / IOutputFile.write   writes the text the file keeps
//                                          (UTF-8) into the stream it is given
//
// The record of the options: class the options' managed type
// ("Velmor.Revuza.Export.PdfOptions"), member "options", and as arguments
// `key=value` for each value it stores, in key order, then for each it
// keeps: numbers (booleans and enumerations as their integers), strings as
// JSON text (None for a null string), kept objects as `#<id>`, kept arrays as
// a JSON list. A key that names a password is logged as '***', never its
// text.
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "export_options.hpp"
#include "generic_arrays.hpp"
#include "members.hpp"
#include "store.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {
namespace {

using Property = velmor_standin::Value;

constexpr char kGeneratorClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Export.WrpCs_Presenta_78AC74B3";
constexpr char kPresentationClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_Presenta_041D11ED";
constexpr char kIPresentation[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IPresent_15EC3F5D";
constexpr const char* kExported = "exported_revuza";  // as the getter of `exported_revuza` reads it
constexpr char kOutputClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Export.WrpNs_Web.WrpCs_Output_A97C84E9";
constexpr char kOutputFileClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Export.WrpNs_Web.WrpCs_OutputFi_7F59D840";
constexpr char kIOutputFileClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Export.WrpNs_Web.WrpCs_IOutputF_9E77C8E4";
constexpr const char* kOutputFileType = "Velmor.Revuza.Export.Web.OutputFile";
constexpr const char* kTextContent = "text_content";  // the keyword of the text form of `add`

// The read-back table's iterator step of ISlide items (and the callback
// that makes an iterator of a Python object: group 6, entry 7).
constexpr int32_t kSlideIteratorStep = 6;
constexpr int kIterationGroup = 6, kGetIterator = 7;

// The stand-in's bookkeeping, not options.
bool bookkeeping(const std::string& key) {
  return key == kEqualsKey || key == kInterfaces || key == kDisposed || key == "dispose_count" || key == "ctor";
}

std::string property_text(const Property& p) {
  if (std::holds_alternative<std::monostate>(p)) return "None";
  if (auto b = std::get_if<bool>(&p)) return *b ? "True" : "False";
  if (auto i = std::get_if<int64_t>(&p)) return std::to_string(*i);
  if (auto d = std::get_if<double>(&p)) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", *d);
    return buffer;
  }
  if (auto s = std::get_if<std::string>(&p)) return json_quote(*s);
  return "#" + std::to_string(handle_id(std::get<HandleRef>(p).handle));
}

std::string kept_text(const Value& v) {
  if (v.kind == Value::kRef || v.kind == Value::kStruct) return "#" + std::to_string(handle_id(v.handle));
  if (v.kind == Value::kNone) return "None";
  return value_json(v);
}

// The reader's Python error as a managed exception (an ArgumentException of
// its own when none was pending).
void raise_unreadable(std::string_view w) {
  if (!raise_reader_error(w)) throw_managed("System.ArgumentException", "The slides cannot be enumerated.", w);
}

// Counts the items of a Python iterable through the ISlide iterator step;
// false with a managed exception raised.
bool count_python_slides(void* iterable, int64_t& count, std::string_view w) {
  using GetIterator = void* (*)(void*);
  const GenericArrays* arrays = registered_generic_arrays(w);
  auto get = callback_fn<GetIterator>(kIterationGroup, kGetIterator, w);
  if (!arrays || !get) return false;
  void* iterator = get(iterable);  // a reference of our own
  if (!iterator) {
    raise_unreadable(w);
    return false;
  }
  bool ok = true;
  for (;;) {
    Value slide;  // frees the alias it receives
    int32_t status = 0;
    arrays->read_entry(kSlideIteratorStep, iterator, 0, slide, &status);
    if (status == 0) {
      ++count;
    } else {
      ok = status == 1;  // 1: exhausted; 2: the item did not convert
      if (!ok) raise_unreadable(w);
      break;
    }
  }
  release_object(iterator, w);
  return ok;
}

void Run(void* self, VariantArg* slides) {
  const char* member = call_name(0, "Run");
  if (!begin(kGeneratorClass, member, self, ArgText().handle(self).variant(slides))) return;
  auto w = where(kGeneratorClass, member);
  if (!slides) {
    record_fault("null_argument", w, "no enumerable argument");
    return;
  }
  int64_t count = 0;
  if (slides->kind == kVariantPyObject || slides->kind == kVariantSequence) {
    if (!count_python_slides(variant_handle(slides), count, w)) return;
  } else if (void* h = handle_arg(slides)) {
    std::vector<Value> values;
    if (!list_values(h, values, w)) return;
    count = static_cast<int64_t>(values.size());
  } else {
    raise_null("slides", w);
    return;
  }
  update(self, w, [&](Object& o) { o.properties[kExported] = count; });
}

template <const char* C, int N>
void SaveXaml(void* self, VariantArg* options) {
  const char* member = call_name(N, "Save");
  if (begin(C, member, self, ArgText().handle(self).variant(options))) log_save_options(options, where(C, member));
}

// The text form of Output.add: a new output file of the text.
void AddText(void* self, PyStringArg* path, PyStringArg* text, PyObjectOutArg* out) {
  clear(out);
  const char* member = call_name(4, "Add");
  if (!begin(kOutputClass, member, self, ArgText().handle(self).pystr(path).pystr(text))) return;
  auto w = where(kOutputClass, member);
  void* file = new_instance(kOutputFileType);
  update(file, w, [&](Object& o) {
    KString::store(o, "path", path);
    KString::store(o, kTextContent, text);
  });
  give(file, out, w);
}

template <const char* C>
void WriteFile(void* self, VariantArg* stream) {
  const char* member = call_name(0, "Write");
  if (!begin(C, member, self, ArgText().handle(self).variant(stream))) return;
  auto w = where(C, member);
  auto o = object(self, w);
  if (o) write_stream(stream, "stream", o->text_property(kTextContent), w);
}

const MemberRow rows[] = {
    {kGeneratorClass, call_name(0, "Run"), member_fn(&Run)},
    {kPresentationClass, call_name(4, "Save"), member_fn(&SaveXaml<kPresentationClass, 4>)},
    {kIPresentation, call_name(8, "Save"), member_fn(&SaveXaml<kIPresentation, 8>)},
    {kOutputClass, call_name(4, "Add"), member_fn(&AddText)},
    {kOutputFileClass, call_name(0, "Write"), member_fn(&WriteFile<kOutputFileClass>)},
    {kIOutputFileClass, call_name(0, "Write"), member_fn(&WriteFile<kIOutputFileClass>)},
};
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace

void log_save_options(const VariantArg* options, std::string_view w) {
  void* h = handle_arg(options);
  if (!h) return;
  auto o = object(h, w);
  if (!o) return;
  ArgText text;
  for (const auto& [key, value] : o->properties)
    if (!bookkeeping(key)) text.text(key + "=" + (names_password(key) ? kSecretText : property_text(value)));
  if (Storage* s = storage_of(h, w))
    for (const auto& [key, value] : s->held) {
      const std::string name = key.rfind("handle:", 0) == 0 ? key.substr(7) : key;
      text.text(name + "=" + (names_password(name) ? kSecretText : kept_text(value)));
    }
  log_managed_call(kAssemblyName, o->type_name, "options", text);
}

}  // namespace velmor_standin::managed::revuza
