/*
 * Draws map layers onto an in-memory Cairo image and exports it as a PNG. The context carries a
 * scale from map pixels to picture pixels, so callers pass map coordinates, while screen shapes
 * and text switch to picture pixels for their own duration. All painting goes through that one
 * context and its current source colour and path, so each step sets its colour before drawing and
 * leaves an empty path behind. Later calls paint over earlier ones, which makes terrain the first
 * layer.
 */
#include "host/snapshot/SnapshotPainter.h"
#include "host/snapshot/TextColours.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace host {

namespace {

constexpr int kTilePixels = 32;
constexpr int kWalkPixels = 8;
// Text is drawn at picture size, whatever the scale, so that it stays legible.
constexpr double kFontPixels = 12;

// Low ground dark, high ground light, so ramps and cliffs read at a glance.
Rgb groundColour(int height)
{
    const int level = std::clamp(height, 0, 5) / 2; // odd heights are doodads on that level
    // Heights give three shades: height 3 is level 1, shade 105, colour {105, 115, 85}. The
    // lightest, {150, 160, 130}, stays well within a byte.
    const int shade = 60 + level * 45;
    return {shade, shade + 10, shade - 20};
}

}

SnapshotPainter::SnapshotPainter(int tileWidth, int tileHeight, double scale)
    : tileWidth_(std::max(tileWidth, 1)), tileHeight_(std::max(tileHeight, 1)), scale_(scale)
{
    // The size depends on the tile counts and scale, which the initialiser list has already set.
    // Cairo reports a failed allocation through a status, not a null pointer.
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pictureWidth(), pictureHeight());
    cairo_ = cairo_create(surface_);
    cairo_scale(cairo_, scale_, scale_);
    // Line width is in map units, so dividing by the scale gives one picture pixel: 2 map pixels
    // at scale 0.5.
    cairo_set_line_width(cairo_, 1.0 / scale_);
}

SnapshotPainter::~SnapshotPainter()
{
    cairo_destroy(cairo_);
    cairo_surface_destroy(surface_);
}

int SnapshotPainter::pictureWidth() const
{
    // A very small scale could round to zero, so the picture keeps at least one pixel.
    return std::max(1, static_cast<int>(std::lround(tileWidth_ * kTilePixels * scale_)));
}

int SnapshotPainter::pictureHeight() const
{
    return std::max(1, static_cast<int>(std::lround(tileHeight_ * kTilePixels * scale_)));
}

void SnapshotPainter::setColour(Rgb colour, double alpha)
{
    cairo_set_source_rgba(cairo_, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0, alpha);
}

void SnapshotPainter::paintTerrain(const std::function<int(int, int)>& heightAt,
                                   const std::function<bool(int, int)>& walkableAt)
{
    for (int ty = 0; ty < tileHeight_; ++ty)
        for (int tx = 0; tx < tileWidth_; ++tx) {
            setColour(groundColour(heightAt(tx, ty)));
            cairo_rectangle(cairo_, tx * kTilePixels, ty * kTilePixels, kTilePixels, kTilePixels);
            cairo_fill(cairo_);
        }
    setColour({15, 15, 25});
    // Each tile holds 4 by 4 walk cells. The blocked cells gather in one path that a single fill
    // paints and clears.
    for (int wy = 0; wy < tileHeight_ * 4; ++wy)
        for (int wx = 0; wx < tileWidth_ * 4; ++wx)
            if (!walkableAt(wx, wy))
                cairo_rectangle(cairo_, wx * kWalkPixels, wy * kWalkPixels, kWalkPixels, kWalkPixels);
    cairo_fill(cairo_);
}

void SnapshotPainter::paintUnit(int left, int top, int right, int bottom, Rgb colour, bool building)
{
    setColour(colour, building ? 0.85 : 1.0);
    // Both edges belong to the unit, hence the added 1.
    cairo_rectangle(cairo_, left, top, right - left + 1, bottom - top + 1);
    // Keeps the path so that the black outline can reuse the same rectangle.
    cairo_fill_preserve(cairo_);
    setColour({0, 0, 0});
    cairo_stroke(cairo_);
}

void SnapshotPainter::paintShape(const DrawnShape& shape)
{
    // Screen shapes are in screen pixels from the picture's corner, unscaled like the game's screen.
    cairo_save(cairo_);
    if (shape.onScreen) {
        // The saved state includes matrix and line width, so the restore below brings map scaling
        // back for the next shape.
        cairo_identity_matrix(cairo_);
        cairo_set_line_width(cairo_, 1.0);
    }
    if (shape.kind == DrawnShape::Kind::Text)
        paintText(shape);
    else
        paintFigure(shape);
    cairo_restore(cairo_);
}

void SnapshotPainter::paintText(const DrawnShape& shape)
{
    double x = shape.x1, y = shape.y1;
    // The anchor is converted while the caller's matrix still applies. After the reset, positions
    // and font size are both in picture pixels.
    cairo_user_to_device(cairo_, &x, &y);
    cairo_identity_matrix(cairo_);
    cairo_select_font_face(cairo_, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cairo_, kFontPixels);
    // Cairo places text by its baseline, while the shape gives the top, so the baseline moves down
    // one font size.
    y += kFontPixels;
    for (const TextRun& run : colouredRuns(shape.text)) {
        // A dark shadow keeps light text readable on light ground.
        setColour({0, 0, 0});
        cairo_move_to(cairo_, x + 1, y + 1);
        cairo_show_text(cairo_, run.text.c_str());
        setColour(run.colour);
        cairo_move_to(cairo_, x, y);
        cairo_show_text(cairo_, run.text.c_str());
        // The point after the coloured text is where the next run begins. Reading it after the
        // shadow would shift each run by a pixel.
        cairo_get_current_point(cairo_, &x, &y);
    }
    cairo_new_path(cairo_);
}

void SnapshotPainter::paintFigure(const DrawnShape& shape)
{
    setColour(shape.colour);
    switch (shape.kind) {
    case DrawnShape::Kind::Box:
        cairo_rectangle(cairo_, shape.x1, shape.y1, shape.x2 - shape.x1, shape.y2 - shape.y1);
        break;
    case DrawnShape::Kind::Circle:
        cairo_new_sub_path(cairo_);
        cairo_arc(cairo_, shape.x1, shape.y1, std::max(shape.radius, 0), 0, 2 * M_PI);
        break;
    case DrawnShape::Kind::Ellipse:
        cairo_save(cairo_);
        cairo_translate(cairo_, shape.x1, shape.y1);
        // A zero radius would make the matrix singular and put the context into an error state, so
        // radii are at least 1.
        cairo_scale(cairo_, std::max(shape.x2, 1), std::max(shape.y2, 1));
        cairo_new_sub_path(cairo_);
        cairo_arc(cairo_, 0, 0, 1, 0, 2 * M_PI);
        // The path survives the restore, so the outline is stroked with an even width instead of
        // being stretched with the ellipse.
        cairo_restore(cairo_);
        break;
    case DrawnShape::Kind::Line:
        cairo_move_to(cairo_, shape.x1, shape.y1);
        cairo_line_to(cairo_, shape.x2, shape.y2);
        break;
    case DrawnShape::Kind::Triangle:
        cairo_move_to(cairo_, shape.x1, shape.y1);
        cairo_line_to(cairo_, shape.x2, shape.y2);
        cairo_line_to(cairo_, shape.x3, shape.y3);
        cairo_close_path(cairo_);
        break;
    case DrawnShape::Kind::Dot:
        // A 3 by 3 map pixel square centred on the point: x1 of 10 starts at 9 and ends at 12.
        cairo_rectangle(cairo_, shape.x1 - 1, shape.y1 - 1, 3, 3);
        cairo_fill(cairo_);
        return;
    case DrawnShape::Kind::Text:
        return;
    }
    if (shape.solid && shape.kind != DrawnShape::Kind::Line)
        cairo_fill(cairo_);
    else
        cairo_stroke(cairo_);
}

bool SnapshotPainter::writePng(const std::filesystem::path& file) const
{
    cairo_surface_flush(surface_);
    return cairo_surface_write_to_png(surface_, file.string().c_str()) == CAIRO_STATUS_SUCCESS;
}

Rgb SnapshotPainter::colourAt(int mapX, int mapY) const
{
    cairo_surface_flush(surface_);
    // Positions outside the picture read its nearest edge pixel.
    const int x = std::clamp(static_cast<int>(mapX * scale_), 0, pictureWidth() - 1);
    const int y = std::clamp(static_cast<int>(mapY * scale_), 0, pictureHeight() - 1);
    const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    // An RGB24 pixel is a 32-bit word in native byte order, with red in bits 16 to 23, so it is
    // read whole rather than byte by byte.
    const auto pixel = *reinterpret_cast<const std::uint32_t*>(row + x * 4);
    return {static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff), static_cast<int>(pixel & 0xff)};
}

}
