// What the making members of the shape collections share, on the class and
// the interface interop classes alike (shapes.cpp: what they do, and the
// class's rows; shapes_interface.cpp: the interface's rows): the overloads,
// the member template and the row macro VELMOR_SHAPE_ROWS(<interop class>).
// Each of the two units keeps its own copy (an unnamed namespace) and
// instantiates the members of its own interop class only, so that neither
// grows large.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "members.hpp"
#include "store.hpp"
#include "stored.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {
namespace {

constexpr const char* kShapeArrayId = "E4915DEF";  // IShape[]
constexpr const char* kNextShapeId = "next_shape_id";

// ---- what an overload makes ----

// One add_/insert_ overload: its member, its declared result and the
// keyword of each argument after `this` (the result record not counted).
struct Making {
  const char* member;
  const char* declared;
  std::initializer_list<const char*> keys;
};

// The arguments of one call, by keyword.
struct Fields {
  int64_t index = kAtEnd;
  std::map<std::string, double> reals;
  std::map<std::string, int64_t> integers;
  std::map<std::string, const PyStringArg*> strings;
  std::map<std::string, const VariantArg*> objects;

  void take(const char* key, float v) { reals[key] = static_cast<double>(v); }
  void take(const char* key, int32_t v) {
    if (std::string_view(key) == "index")
      index = v;
    else
      integers[key] = v;
  }
  void take(const char* key, uint8_t v) { integers[key] = v != 0; }
  void take(const char* key, PyStringArg* v) { strings[key] = v; }
  void take(const char* key, VariantArg* v) { objects[key] = v; }
};

void log_arg(ArgText& t, float v) { KSingle::log(t, v); }
void log_arg(ArgText& t, int32_t v) { KInt32::log(t, v); }
void log_arg(ArgText& t, uint8_t v) { KBool::log(t, v); }
void log_arg(ArgText& t, PyStringArg* v) { KString::log(t, v); }
void log_arg(ArgText& t, VariantArg* v) { t.variant(v); }

std::vector<Value>* shapes_in(void* collection, std::string_view w) {
  return stored_in(collection, "shape collection", w);
}

// The class name a shape is named after: the last part of its type name.
std::string short_name(const std::string& type_name) {
  const size_t dot = type_name.rfind('.');
  return dot == std::string::npos ? type_name : type_name.substr(dot + 1);
}

// Gives `shape` the collection's next unique id, and a name of its class
// and that id unless it has one (a clone keeps its source's).
void number_shape(void* collection, void* shape, std::string_view w) {
  int64_t id = 1;
  update(collection, w, [&](Object& o) {
    id = std::max<int64_t>(1, o.int_property(kNextShapeId, 1));
    o.properties[kNextShapeId] = id + 1;
  });
  update(shape, w, [&](Object& o) {
    o.properties["unique_id"] = id;
    if (o.properties.count("name") == 0) o.properties["name"] = short_name(o.type_name) + " " + std::to_string(id);
  });
}

// The new shape of a call (a handle the caller owns): a copy of the source
// of a clone, else a new object of `type`; null with an exception raised.
void* new_shape(const Fields& f, const std::string& type, std::string_view w) {
  auto source = f.objects.find("source_shape");
  if (source == f.objects.end()) return new_instance(type);
  void* from = handle_arg(source->second);
  if (!from) {
    raise_null("source_shape", w);
    return nullptr;
  }
  return copy_of(from, w);
}

// Keeps what the call gives that a getter of the shape reads back.
void fill_shape(void* shape, const Fields& f, std::string_view w) {
  update(shape, w, [&](Object& o) {
    for (const auto& [key, v] : f.reals) o.properties[key] = v;
    if (auto t = f.integers.find("shape_type"); t != f.integers.end()) o.properties["shape_type"] = t->second;
    if (auto t = f.integers.find("type"); t != f.integers.end()) o.properties["type"] = t->second;  // a chart's
  });
  static const std::pair<const char*, const char*> kTargets[] = {
      {"slide", "handle:target_slide"}, {"section", "handle:target_section"}, {"data_info", "handle:embedded_data"}};
  for (const auto& [param, key] : kTargets) {
    auto it = f.objects.find(param);
    if (it == f.objects.end()) continue;
    if (void* h = handle_arg(it->second))
      if (Storage* s = storage_of(shape, w, true)) s->held[key] = ref_value(new_alias(h, w));
  }
}

template <const char* C, const Making& M, class... A>
struct Make {
  static void fn(void* self, A... a, PyObjectOutArg* out) {
    ArgText args;
    args.handle(self);
    (log_arg(args, a), ...);
    clear(out);
    if (!begin(C, M.member, self, args)) return;
    auto w = where(C, M.member);
    Fields f;
    auto key = M.keys.begin();
    (f.take(*key++, a), ...);
    std::vector<Value>* shapes = shapes_in(self, w);
    if (!shapes || !insertable(*shapes, f.index, w)) return;
    const std::optional<std::string> type = result_type(C, M.member, M.declared);
    if (!type) return;  // a null result was asked for
    void* shape = new_shape(f, *type, w);
    if (!shape) return;
    fill_shape(shape, f, w);
    auto widths = f.objects.find("column_widths"), heights = f.objects.find("row_heights");
    if (widths != f.objects.end() && heights != f.objects.end() &&
        !build_table(shape, widths->second, heights->second, w)) {
      free_handle(shape, w);
      return;
    }
    number_shape(self, shape, w);
    // Numbering may have made the collection's storage anew: look again.
    if ((shapes = shapes_in(self, w)))
      place(self, *shapes, f.index, shape, out, w);
    else
      free_handle(shape, w);
  }
};

// ---- the overloads ----

#define VELMOR_GEOMETRY "x", "y", "width", "height"

constexpr const char* kIChart = "Velmor.Revuza.Charts.IChart";
constexpr const char* kIOle = "Velmor.Revuza.IOleObjectFrame";
constexpr const char* kIZoom = "Velmor.Revuza.IZoomFrame";
constexpr const char* kISectionZoom = "Velmor.Revuza.ISectionZoomFrame";
constexpr const char* kIVideo = "Velmor.Revuza.IVideoFrame";
constexpr const char* kIAudio = "Velmor.Revuza.IAudioFrame";
constexpr const char* kIAutoShape = "Velmor.Revuza.IAutoShape";
constexpr const char* kIGroup = "Velmor.Revuza.IGroupShape";
constexpr const char* kIConnector = "Velmor.Revuza.IConnector";
constexpr const char* kIShape = "Velmor.Revuza.IShape";
constexpr const char* kISmartArt = "Velmor.Revuza.SmartArt.ISmartArt";
constexpr const char* kISummaryZoom = "Velmor.Revuza.ISummaryZoomFrame";
constexpr const char* kIPicture = "Velmor.Revuza.IPictureFrame";
constexpr const char* kITable = "Velmor.Revuza.ITable";

const Making kAddChart0{"call_000_AddChart", kIChart, {"type", VELMOR_GEOMETRY}};
const Making kAddChart1{"call_001_AddChart", kIChart, {"type", VELMOR_GEOMETRY, "init_with_sample"}};
const Making kInsertChart0{"call_000_InsertChart", kIChart, {"type", VELMOR_GEOMETRY, "index"}};
const Making kInsertChart1{"call_001_InsertChart", kIChart, {"type", VELMOR_GEOMETRY, "index", "init_with_sample"}};
const Making kAddOle0{"call_000_AddOleObjectFrame", kIOle, {VELMOR_GEOMETRY, "data_info"}};
const Making kAddOle1{"call_001_AddOleObjectFrame", kIOle, {VELMOR_GEOMETRY, "class_name", "path"}};
const Making kInsertOle0{"call_000_InsertOleObjectFrame", kIOle, {"index", VELMOR_GEOMETRY, "data_info"}};
const Making kInsertOle1{"call_001_InsertOleObjectFrame", kIOle, {"index", VELMOR_GEOMETRY, "class_name", "path"}};
const Making kAddZoom0{"call_000_AddZoomFrame", kIZoom, {VELMOR_GEOMETRY, "slide"}};
const Making kAddZoom1{"call_001_AddZoomFrame", kIZoom, {VELMOR_GEOMETRY, "slide", "image"}};
const Making kInsertZoom0{"call_000_InsertZoomFrame", kIZoom, {"index", VELMOR_GEOMETRY, "slide"}};
const Making kInsertZoom1{"call_001_InsertZoomFrame", kIZoom, {"index", VELMOR_GEOMETRY, "slide", "image"}};
const Making kAddSectionZoom0{"call_000_AddSectionZoomFrame", kISectionZoom, {VELMOR_GEOMETRY, "section"}};
const Making kAddSectionZoom1{"call_001_AddSectionZoomFrame", kISectionZoom, {VELMOR_GEOMETRY, "section", "image"}};
const Making kInsertSectionZoom0{"call_000_InsertSectionZoomFrame", kISectionZoom, {"index", VELMOR_GEOMETRY, "section"}};
const Making kInsertSectionZoom1{"call_001_InsertSectionZoomFrame", kISectionZoom,
                                 {"index", VELMOR_GEOMETRY, "section", "image"}};
const Making kAddVideo0{"call_000_AddVideoFrame", kIVideo, {VELMOR_GEOMETRY, "fname"}};
const Making kAddVideo1{"call_001_AddVideoFrame", kIVideo, {VELMOR_GEOMETRY, "video"}};
const Making kAddAudioEmbedded0{"call_000_AddAudioFrameEmbedded", kIAudio, {VELMOR_GEOMETRY, "audio_stream"}};
const Making kAddAudioEmbedded1{"call_001_AddAudioFrameEmbedded", kIAudio, {VELMOR_GEOMETRY, "audio"}};
const Making kInsertAudioEmbedded0{"call_000_InsertAudioFrameEmbedded", kIAudio, {"index", VELMOR_GEOMETRY, "audio_stream"}};
const Making kInsertAudioEmbedded1{"call_001_InsertAudioFrameEmbedded", kIAudio, {"index", VELMOR_GEOMETRY, "audio"}};
const Making kAddAutoShape0{"call_000_AddAutoShape", kIAutoShape, {"shape_type", VELMOR_GEOMETRY}};
const Making kAddAutoShape1{"call_001_AddAutoShape", kIAutoShape, {"shape_type", VELMOR_GEOMETRY, "create_from_template"}};
const Making kInsertAutoShape0{"call_000_InsertAutoShape", kIAutoShape, {"index", "shape_type", VELMOR_GEOMETRY}};
const Making kInsertAutoShape1{"call_001_InsertAutoShape", kIAutoShape,
                               {"index", "shape_type", VELMOR_GEOMETRY, "create_from_template"}};
const Making kAddGroup0{"call_000_AddGroupShape", kIGroup, {}};
const Making kAddGroup1{"call_001_AddGroupShape", kIGroup, {"svg_image", VELMOR_GEOMETRY}};
const Making kAddConnector0{"call_000_AddConnector", kIConnector, {"shape_type", VELMOR_GEOMETRY}};
const Making kAddConnector1{"call_001_AddConnector", kIConnector, {"shape_type", VELMOR_GEOMETRY, "create_from_template"}};
const Making kInsertConnector0{"call_000_InsertConnector", kIConnector, {"index", "shape_type", VELMOR_GEOMETRY}};
const Making kInsertConnector1{"call_001_InsertConnector", kIConnector,
                               {"index", "shape_type", VELMOR_GEOMETRY, "create_from_template"}};
const Making kAddClone0{"call_000_AddClone", kIShape, {"source_shape", VELMOR_GEOMETRY}};
const Making kAddClone1{"call_001_AddClone", kIShape, {"source_shape", "x", "y"}};
const Making kAddClone2{"call_002_AddClone", kIShape, {"source_shape"}};
const Making kInsertClone0{"call_000_InsertClone", kIShape, {"index", "source_shape", VELMOR_GEOMETRY}};
const Making kInsertClone1{"call_001_InsertClone", kIShape, {"index", "source_shape", "x", "y"}};
const Making kInsertClone2{"call_002_InsertClone", kIShape, {"index", "source_shape"}};
const Making kAddSmartArt{"call_000_AddSmartArt", kISmartArt, {VELMOR_GEOMETRY, "layout_type"}};
const Making kAddSummaryZoom{"call_000_AddSummaryZoomFrame", kISummaryZoom, {VELMOR_GEOMETRY}};
const Making kInsertSummaryZoom{"call_000_InsertSummaryZoomFrame", kISummaryZoom, {"index", VELMOR_GEOMETRY}};
const Making kInsertVideo{"call_000_InsertVideoFrame", kIVideo, {"index", VELMOR_GEOMETRY, "fname"}};
const Making kAddAudioCD{"call_000_AddAudioFrameCD", kIAudio, {VELMOR_GEOMETRY}};
const Making kInsertAudioCD{"call_000_InsertAudioFrameCD", kIAudio, {"index", VELMOR_GEOMETRY}};
const Making kAddAudioLinked{"call_000_AddAudioFrameLinked", kIAudio, {VELMOR_GEOMETRY, "fname"}};
const Making kInsertAudioLinked{"call_000_InsertAudioFrameLinked", kIAudio, {"index", VELMOR_GEOMETRY, "fname"}};
const Making kAddMath{"call_000_AddMathShape", kIAutoShape, {VELMOR_GEOMETRY}};
const Making kInsertGroup{"call_000_InsertGroupShape", kIGroup, {"index"}};
const Making kAddPicture{"call_000_AddPictureFrame", kIPicture, {"shape_type", VELMOR_GEOMETRY, "image"}};
const Making kInsertPicture{"call_000_InsertPictureFrame", kIPicture, {"index", "shape_type", VELMOR_GEOMETRY, "image"}};
const Making kAddTable{"call_000_AddTable", kITable, {"x", "y", "column_widths", "row_heights"}};
const Making kInsertTable{"call_000_InsertTable", kITable, {"index", "x", "y", "column_widths", "row_heights"}};

#undef VELMOR_GEOMETRY

using F = float;
using I = int32_t;
using B = uint8_t;
using S = PyStringArg*;
using O = VariantArg*;

constexpr StoredNames kShapeNames{"shape collection", "shape", kShapeArrayId, "shape", "shapes"};

#define VELMOR_MAKE(C, M, ...) {C, M.member, member_fn(&Make<C, M, __VA_ARGS__>::fn)}
#define VELMOR_MAKE0(C, M) {C, M.member, member_fn(&Make<C, M>::fn)}

#define VELMOR_SHAPE_ROWS(C)                                                           \
  VELMOR_MAKE(C, kAddChart0, I, F, F, F, F), VELMOR_MAKE(C, kAddChart1, I, F, F, F, F, B), \
      VELMOR_MAKE(C, kInsertChart0, I, F, F, F, F, I),                                 \
      VELMOR_MAKE(C, kInsertChart1, I, F, F, F, F, I, B),                              \
      VELMOR_MAKE(C, kAddOle0, F, F, F, F, O), VELMOR_MAKE(C, kAddOle1, F, F, F, F, S, S), \
      VELMOR_MAKE(C, kInsertOle0, I, F, F, F, F, O),                                   \
      VELMOR_MAKE(C, kInsertOle1, I, F, F, F, F, S, S),                                \
      VELMOR_MAKE(C, kAddZoom0, F, F, F, F, O), VELMOR_MAKE(C, kAddZoom1, F, F, F, F, O, O), \
      VELMOR_MAKE(C, kInsertZoom0, I, F, F, F, F, O),                                  \
      VELMOR_MAKE(C, kInsertZoom1, I, F, F, F, F, O, O),                               \
      VELMOR_MAKE(C, kAddSectionZoom0, F, F, F, F, O),                                 \
      VELMOR_MAKE(C, kAddSectionZoom1, F, F, F, F, O, O),                              \
      VELMOR_MAKE(C, kInsertSectionZoom0, I, F, F, F, F, O),                           \
      VELMOR_MAKE(C, kInsertSectionZoom1, I, F, F, F, F, O, O),                        \
      VELMOR_MAKE(C, kAddVideo0, F, F, F, F, S), VELMOR_MAKE(C, kAddVideo1, F, F, F, F, O), \
      VELMOR_MAKE(C, kAddAudioEmbedded0, F, F, F, F, O),                               \
      VELMOR_MAKE(C, kAddAudioEmbedded1, F, F, F, F, O),                               \
      VELMOR_MAKE(C, kInsertAudioEmbedded0, I, F, F, F, F, O),                         \
      VELMOR_MAKE(C, kInsertAudioEmbedded1, I, F, F, F, F, O),                         \
      VELMOR_MAKE(C, kAddAutoShape0, I, F, F, F, F),                                   \
      VELMOR_MAKE(C, kAddAutoShape1, I, F, F, F, F, B),                                \
      VELMOR_MAKE(C, kInsertAutoShape0, I, I, F, F, F, F),                             \
      VELMOR_MAKE(C, kInsertAutoShape1, I, I, F, F, F, F, B), VELMOR_MAKE0(C, kAddGroup0), \
      VELMOR_MAKE(C, kAddGroup1, O, F, F, F, F),                                       \
      VELMOR_MAKE(C, kAddConnector0, I, F, F, F, F),                                   \
      VELMOR_MAKE(C, kAddConnector1, I, F, F, F, F, B),                                \
      VELMOR_MAKE(C, kInsertConnector0, I, I, F, F, F, F),                             \
      VELMOR_MAKE(C, kInsertConnector1, I, I, F, F, F, F, B),                          \
      VELMOR_MAKE(C, kAddClone0, O, F, F, F, F), VELMOR_MAKE(C, kAddClone1, O, F, F),  \
      VELMOR_MAKE(C, kAddClone2, O), VELMOR_MAKE(C, kInsertClone0, I, O, F, F, F, F),  \
      VELMOR_MAKE(C, kInsertClone1, I, O, F, F), VELMOR_MAKE(C, kInsertClone2, I, O),  \
      VELMOR_MAKE(C, kAddSmartArt, F, F, F, F, I), VELMOR_MAKE(C, kAddSummaryZoom, F, F, F, F), \
      VELMOR_MAKE(C, kInsertSummaryZoom, I, F, F, F, F),                               \
      VELMOR_MAKE(C, kInsertVideo, I, F, F, F, F, S), VELMOR_MAKE(C, kAddAudioCD, F, F, F, F), \
      VELMOR_MAKE(C, kInsertAudioCD, I, F, F, F, F),                                   \
      VELMOR_MAKE(C, kAddAudioLinked, F, F, F, F, S),                                  \
      VELMOR_MAKE(C, kInsertAudioLinked, I, F, F, F, F, S),                            \
      VELMOR_MAKE(C, kAddMath, F, F, F, F), VELMOR_MAKE(C, kInsertGroup, I),           \
      VELMOR_MAKE(C, kAddPicture, I, F, F, F, F, O),                                   \
      VELMOR_MAKE(C, kInsertPicture, I, I, F, F, F, F, O),                             \
      VELMOR_MAKE(C, kAddTable, F, F, O, O), VELMOR_MAKE(C, kInsertTable, I, F, F, O, O), \
      {C, call_name(0, "Clear"), member_fn(&StoredMembers<C, kShapeNames>::Clear)},     \
      VELMOR_STORED_ROWS(C, kShapeNames)

}  // namespace
}  // namespace velmor_standin::managed::revuza
