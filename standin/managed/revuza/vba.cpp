// VBA projects: their modules and references kept as the stored elements of
// the project's two collections (so a presentation that holds the project
// saves and loads them), the project's serialised form, and the factories'
// one instance. On the class and the interface interop classes alike, in
// place of the generated rows of the same members.
//
//   add_empty_module(name)   a new VbaModule (`name`, empty `source_code`)
//                            appended to the module collection, and answered
//   remove(module)           the module taken out (by identity; one that is
//                            not there: nothing)
//   add(reference)           the reference appended to the reference
//                            collection (None: ArgumentNullException)
//   to_binary()              the project as bytes: its name, each module's
//                            name and source code and each reference's type,
//                            name and library identifier
//   VbaProject(data),        a new project holding what `data` holds
//   read_vba_project(data)   (ArgumentNullException for None,
//                            ArgumentException for bytes that are no project)
//   create_vba_project()     a new empty project
//   create_ole_type_lib_     a new VbaReferenceOleTypeLib holding `name` and
//   reference(name, libid)   `libid`, as its constructor keeps them
//   instance                 the factory's one object: every read answers a
//                            new handle that equals the others and hashes
//                            alike (nothing is kept between reads); a
//                            VELMOR_STANDIN_RESULT_TYPE entry stages another
//                            object or null, as for a generated member
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adding.hpp"
#include "members.hpp"
#include "store.hpp"
#include "stored.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {
namespace {

#define VELMOR_VBA "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Vba."
constexpr char kModulesClass[] = VELMOR_VBA "WrpCs_VbaModul_F81D4E18";
constexpr char kIModules[] = VELMOR_VBA "WrpCs_IVbaModu_898F103F";
constexpr char kReferencesClass[] = VELMOR_VBA "WrpCs_VbaRefer_694BAAAB";
constexpr char kIReferences[] = VELMOR_VBA "WrpCs_IVbaRefe_80A3DFBC";
constexpr char kProjectClass[] = VELMOR_VBA "WrpCs_VbaProje_11017903";
constexpr char kIProject[] = VELMOR_VBA "WrpCs_IVbaProj_D84F935C";
constexpr char kProjectFactoryClass[] = VELMOR_VBA "WrpCs_VbaProje_3503A44A";
constexpr char kIProjectFactory[] = VELMOR_VBA "WrpCs_IVbaProj_946A801C";
constexpr char kReferenceFactoryClass[] = VELMOR_VBA "WrpCs_VbaRefer_734E8F3F";
constexpr char kIReferenceFactory[] = VELMOR_VBA "WrpCs_IVbaRefe_A2EC535D";
#undef VELMOR_VBA

constexpr const char* kProjectType = "Velmor.Revuza.Vba.VbaProject";
constexpr const char* kModuleType = "Velmor.Revuza.Vba.VbaModule";
constexpr const char* kModulesType = "Velmor.Revuza.Vba.VbaModuleCollection";
constexpr const char* kReferencesType = "Velmor.Revuza.Vba.VbaReferenceCollection";
constexpr const char* kTypeLibType = "Velmor.Revuza.Vba.VbaReferenceOleTypeLib";
// Where the generated getters of `modules` and `references` keep the collections.
constexpr const char* kModulesKey = "handle:modules";
constexpr const char* kReferencesKey = "handle:references";

constexpr const char* kMagic = "VELMOR-STANDIN-VBA 1";
constexpr const char* kNotAProject = "The data is not a VBA project.";

// ---- the collections ----

void finish_module(void*, void* module, std::string_view w) {
  update(module, w, [](Object& o) { o.properties["source_code"] = std::string(); });
}
const Adding kAddModule{"call_000_AddEmptyModule", "Velmor.Revuza.Vba.IVbaModule", {"name"}, &finish_module};
constexpr StoredNames kModuleNames{"module collection", "module", nullptr, "value", nullptr};

template <const char* C>
void AddReference(void* self, VariantArg* value) {
  const char* member = "call_000_Add";
  if (!begin(C, member, self, ArgText().handle(self).variant(value))) return;
  auto w = where(C, member);
  void* h = handle_arg(value);
  if (!h) {
    raise_null("value", w);
    return;
  }
  if (std::vector<Value>* items = stored_in(self, "reference collection", w)) items->push_back(ref_value(new_alias(h, w)));
}

// ---- the serialised form ----

// The child a project keeps under `key` (a borrowed handle), made on first use.
void* child_of(void* project, const char* key, const char* type, std::string_view w) {
  Storage* s = storage_of(project, w, true);
  if (!s) return nullptr;
  auto it = s->held.find(key);
  if (it == s->held.end() || !it->second.handle) {
    s->held[key] = ref_value(new_instance(type));
    it = s->held.find(key);
  }
  return it->second.handle;
}

std::vector<void*> elements_of(void* project, const char* key, const char* type, std::string_view w) {
  std::vector<void*> out;
  if (std::vector<Value>* items = stored_in(child_of(project, key, type, w), "collection", w))
    for (const Value& v : *items)
      if (v.handle) out.push_back(v.handle);
  return out;
}

// Appends `element` (a handle given up) to the project's collection under `key`.
void append(void* project, const char* key, const char* type, void* element, std::string_view w) {
  if (std::vector<Value>* items = stored_in(child_of(project, key, type, w), "collection", w))
    items->push_back(ref_value(element));
  else
    free_handle(element, w);
}

std::string property_text(void* h, const char* key, std::string_view w) {
  auto o = object(h, w);
  return o ? o->text_property(key) : std::string();
}

std::string serialised(void* project, std::string_view w) {
  std::string out = std::string(kMagic) + "\nname " + json_quote(property_text(project, "name", w)) + "\n";
  for (void* m : elements_of(project, kModulesKey, kModulesType, w))
    out += "module " + json_quote(property_text(m, "name", w)) + " " + json_quote(property_text(m, "source_code", w)) + "\n";
  for (void* r : elements_of(project, kReferencesKey, kReferencesType, w)) {
    auto o = object(r, w);
    if (!o) continue;
    out += "reference " + json_quote(o->type_name) + " " + json_quote(o->text_property("name")) + " " +
           json_quote(o->text_property("libid")) + "\n";
  }
  return out + "done\n";
}

// The quoted strings of one line after its tag, or none when it is no such line.
std::optional<std::vector<std::string>> fields_of(std::string_view line, std::string_view tag, size_t count) {
  if (line.substr(0, tag.size() + 1) != std::string(tag) + " ") return std::nullopt;
  std::string list = "[";
  std::string_view rest = line.substr(tag.size() + 1);
  // The fields are JSON strings separated by one blank: a JSON array once commas join them.
  bool in_string = false;
  for (size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    if (in_string && c == '\\' && i + 1 < rest.size()) {
      list += c;
      list += rest[++i];
      continue;
    }
    if (c == '"') in_string = !in_string;
    list += !in_string && c == ' ' ? ',' : c;
  }
  auto items = parse_json_string_array(list + "]");
  if (!items || items->size() != count) return std::nullopt;
  std::vector<std::string> out;
  for (const auto& item : *items) out.push_back(utf16_to_utf8(item));
  return out;
}

// A new project holding what `data` holds; null with ArgumentException
// raised when it is no project.
void* project_from(std::string_view data, std::string_view w) {
  std::vector<std::string_view> lines;
  while (!data.empty()) {
    const size_t end = data.find('\n');
    lines.push_back(data.substr(0, end));
    data.remove_prefix(end == std::string_view::npos ? data.size() : end + 1);
  }
  void* project = new_instance(kProjectType);
  bool ok = lines.size() >= 3 && lines[0] == kMagic && lines.back() == "done";
  for (size_t k = 1; ok && k + 1 < lines.size(); ++k) {
    if (auto name = fields_of(lines[k], "name", 1); name && k == 1) {
      update(project, w, [&](Object& o) { o.properties["name"] = (*name)[0]; });
    } else if (auto module = fields_of(lines[k], "module", 2)) {
      void* m = new_instance(kModuleType);
      update(m, w, [&](Object& o) {
        o.properties["name"] = (*module)[0];
        o.properties["source_code"] = (*module)[1];
      });
      append(project, kModulesKey, kModulesType, m, w);
    } else if (auto reference = fields_of(lines[k], "reference", 3)) {
      void* r = new_instance((*reference)[0]);
      update(r, w, [&](Object& o) {
        o.properties["name"] = (*reference)[1];
        o.properties["libid"] = (*reference)[2];
      });
      append(project, kReferencesKey, kReferencesType, r, w);
    } else {
      ok = false;
    }
  }
  if (ok) return project;
  free_handle(project, w);
  throw_managed("System.ArgumentException", kNotAProject, w);
  return nullptr;
}

void* read_project(const PyBytesArg* data, std::string_view w) {
  if (!data || data->length < 0) {
    raise_null("data", w);
    return nullptr;
  }
  return project_from(std::string_view(static_cast<const char*>(data->data), static_cast<size_t>(data->length)), w);
}

template <const char* C>
void* ToBinary(void* self) {
  const char* member = "call_000_ToBinary";
  if (!begin(C, member, self, ArgText().handle(self))) return nullptr;
  auto w = where(C, member);
  return build_py_bytes(serialised(self, w), w);
}

void* ProjectFromBytes(PyBytesArg* data) {
  const char* member = "ctor_001_VbaProject";
  if (enter(kProjectClass, member, ArgText().text(data && data->length >= 0 ? "bytes" : "None"))) return nullptr;
  return read_project(data, where(kProjectClass, member));
}

template <const char* C>
void ReadProject(void* self, PyBytesArg* data, PyObjectOutArg* out) {
  const char* member = "call_000_ReadVbaProject";
  clear(out);
  if (!begin(C, member, self, ArgText().handle(self).text(data && data->length >= 0 ? "bytes" : "None"))) return;
  auto w = where(C, member);
  if (void* project = read_project(data, w)) give(project, out, w);
}

// ---- the type-library reference the reference factory makes ----

template <const char* C>
void CreateTypeLib(void* self, PyStringArg* name, PyStringArg* libid, PyObjectOutArg* out) {
  const char* member = "call_000_CreateOleTypeLibReference";
  clear(out);
  if (!begin(C, member, self, ArgText().handle(self).pystr(name).pystr(libid))) return;
  auto w = where(C, member);
  void* reference = new_instance(kTypeLibType);
  update(reference, w, [&](Object& o) {
    KString::store(o, "name", name);
    KString::store(o, "libid", libid);
  });
  give(reference, out, w);
}

// ---- the factories' one instance ----

template <const char* C, const char* Type>
void* Instance() {
  const char* member = "getsa_Instance";
  if (enter(C, member, ArgText())) return nullptr;
  if (auto staged = staged_result(C, member)) return staged->handle;
  void* h = new_instance(Type);
  update(h, where(C, member), [](Object& o) {
    o.properties[kEqualsKey] = std::string(Type) + ".Instance";
    o.hash = static_cast<int32_t>(std::hash<std::string_view>{}(Type) & 0x3fffffff);
  });
  return h;
}
constexpr char kProjectFactoryType[] = "Velmor.Revuza.Vba.VbaProjectFactory";
constexpr char kReferenceFactoryType[] = "Velmor.Revuza.Vba.VbaReferenceFactory";

#define VELMOR_MODULE_ROWS(C)                                                  \
  VELMOR_ADD_ROW(C, kAddModule, KString),                                      \
      {C, "call_000_Remove", member_fn(&StoredMembers<C, kModuleNames>::Remove)}

const MemberRow rows[] = {
    VELMOR_MODULE_ROWS(kModulesClass),
    VELMOR_MODULE_ROWS(kIModules),
    {kReferencesClass, "call_000_Add", member_fn(&AddReference<kReferencesClass>)},
    {kIReferences, "call_000_Add", member_fn(&AddReference<kIReferences>)},
    {kProjectClass, "call_000_ToBinary", member_fn(&ToBinary<kProjectClass>)},
    {kIProject, "call_000_ToBinary", member_fn(&ToBinary<kIProject>)},
    {kProjectClass, "ctor_001_VbaProject", member_fn(&ProjectFromBytes)},
    {kProjectFactoryClass, "call_000_ReadVbaProject", member_fn(&ReadProject<kProjectFactoryClass>)},
    {kIProjectFactory, "call_000_ReadVbaProject", member_fn(&ReadProject<kIProjectFactory>)},
    {kReferenceFactoryClass, "call_000_CreateOleTypeLibReference", member_fn(&CreateTypeLib<kReferenceFactoryClass>)},
    {kIReferenceFactory, "call_000_CreateOleTypeLibReference", member_fn(&CreateTypeLib<kIReferenceFactory>)},
    {kProjectFactoryClass, "getsa_Instance", member_fn(&Instance<kProjectFactoryClass, kProjectFactoryType>)},
    {kReferenceFactoryClass, "getsa_Instance", member_fn(&Instance<kReferenceFactoryClass, kReferenceFactoryType>)},
};
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace
}  // namespace velmor_standin::managed::revuza
