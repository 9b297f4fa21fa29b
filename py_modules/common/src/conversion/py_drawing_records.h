// The drawing module's value records (Point, PointF, Size, SizeF, Rectangle,
// RectangleF, Color): the payload layouts the interop assemblies read and
// write. The drawing module's value objects hold them; the presentation
// module passes them through the drawing module's capsules.
#pragma once

#include <cstdint>

struct ShlPointObject {
    int32_t x;
    int32_t y;
};
struct ShlSizeObject {
    int32_t width;
    int32_t height;
};
struct ShlRectangleObject {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};
struct ShlPointFObject {
    double x;
    double y;
};
struct ShlSizeFObject {
    double width;
    double height;
};
struct ShlRectangleFObject {
    double x;
    double y;
    double width;
    double height;
};
// state: 0 a colour made from components, 1 the empty colour; any other
// value is the managed side's and is only carried here.
struct ShlColorObject {
    uint8_t a;
    uint8_t r;
    uint8_t g;
    uint8_t b;
    int32_t state;
};

static_assert(sizeof(ShlPointObject) == 8, "ShlPointObject layout");
static_assert(sizeof(ShlSizeObject) == 8, "ShlSizeObject layout");
static_assert(sizeof(ShlRectangleObject) == 16, "ShlRectangleObject layout");
static_assert(sizeof(ShlPointFObject) == 16, "ShlPointFObject layout");
static_assert(sizeof(ShlSizeFObject) == 16, "ShlSizeFObject layout");
static_assert(sizeof(ShlRectangleFObject) == 32, "ShlRectangleFObject layout");
static_assert(sizeof(ShlColorObject) == 8, "ShlColorObject layout");
