#pragma once
#include "host/snapshot/DrawnShape.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace host {

// Paints a whole map at one frame into a PNG: terrain shaded by height, resources, units in
// their players' colours, and what the bots drew that frame. Coordinates are map pixels.
class SnapshotPainter
{
public:
    // scale: picture pixels per map pixel (0.5 turns a 128-tile map into 2048 pixels).
    SnapshotPainter(int tileWidth, int tileHeight, double scale = 0.5);
    ~SnapshotPainter();
    SnapshotPainter(const SnapshotPainter&) = delete;
    SnapshotPainter& operator=(const SnapshotPainter&) = delete;

    // height: 0-5 per tile; walkable per walk cell (8 pixels).
    void paintTerrain(const std::function<int(int, int)>& heightAt, const std::function<bool(int, int)>& walkableAt);
    void paintUnit(int left, int top, int right, int bottom, Rgb colour, bool building);
    void paintShape(const DrawnShape& shape);

    // False when the file cannot be written.
    bool writePng(const std::filesystem::path& file) const;

    int pictureWidth() const;
    int pictureHeight() const;
    // The colour at a map pixel of the picture so far: lets tests check what was painted.
    Rgb colourAt(int mapX, int mapY) const;

private:
    void setColour(Rgb colour, double alpha = 1.0);
    void paintText(const DrawnShape& shape);
    void paintFigure(const DrawnShape& shape);

    int tileWidth_;
    int tileHeight_;
    double scale_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cairo_ = nullptr;
};

}
