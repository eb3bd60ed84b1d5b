// Writes a PNG of the bot's analysis of a map: terrain shaded by altitude, areas coloured, tiny
// regions grey, chokepoints in red with their ends joined, bases with their depot, minerals and
// geysers; with --walls, also the walls the searches plan for the first start location: the forge
// fast-expand wall (magenta), the Terran main wall (orange) and natural wall with its Bunker (yellow).
// Usage: map_picture MAP_FILE_OR_FOLDER OUTPUT.png [PIXELS_PER_WALK_CELL] [--walls]
#include "MapGameSource.h"

#include "core/InformationManager.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/walls/FfeWallSearch.h"
#include "economy/walls/TerranWallSearch.h"
#include "map/BaseState.h"
#include "map/terrain/Map.h"

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

namespace
{
// Channels run from 0 to 1, the range cairo_set_source_rgb takes.
struct Colour
{
    double r, g, b;
};

// A distinct, stable colour per area id.
Colour areaColour(int id)
{
    // The multiplication wraps modulo 2^32, which is well defined for unsigned, and scatters
    // neighbouring ids. The three upper bytes become the channels, each between 0.25 and 0.8875,
    // so no area comes out near black. Id 1 gives 0x9E3779B1, hence 121, 55 and 158, or about
    // (0.55, 0.39, 0.65).
    const unsigned h = static_cast<unsigned>(id) * 2654435761u;
    return {0.25 + ((h >> 8) & 0xff) / 400.0, 0.25 + ((h >> 16) & 0xff) / 400.0, 0.25 + ((h >> 24) & 0xff) / 400.0};
}

// Owns the cairo surface and context but only borrows the map, which must outlive it. Drawing
// calls paint over each other, so their order decides what stays visible.
class Painter
{
public:
    // The context is created from surface_, so surface_ must stay declared before cr_. Each walk
    // cell becomes a square of scale pixels: 512 cells at scale 2 make 1024 pixels. If cairo
    // cannot create the surface it returns one in an error state, which shows up as a failed
    // write().
    Painter(const Terrain::Map& map, int scale)
        : map_(map),
          scale_(scale),
          surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, map.WalkSize().x * scale, map.WalkSize().y * scale)),
          cr_(cairo_create(surface_))
    {
    }
    ~Painter()
    {
        // The context holds its own reference to the surface, so the pixels are freed only once
        // both are released.
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    // A copy would release the same cairo handles twice.
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    void paint()
    {
        // Terrain fills every cell opaquely, so it has to come first; labels come last to stay
        // readable.
        paintTerrain();
        paintChokePoints();
        paintBases();
        paintAreaLabels();
    }

    // The wall buildings the searches stored, outlined in each wall's colour.
    void paintWalls(const BuildingPlacementManager& placement)
    {
        using namespace BWAPI::UnitTypes;
        using Pieces = std::vector<std::pair<BWAPI::UnitType, BWAPI::TilePosition>>;
        // A piece without a valid tile is skipped, and the rest of its wall is still drawn.
        const auto outline = [&](const Pieces& pieces, Colour c) {
            for (const auto& [type, tile] : pieces)
                if (tile.isValid())
                    box(tile, {type.tileWidth(), type.tileHeight()}, c, false);
        };
        // Each wall is drawn only if its member tests true, so a search that stored nothing leaves
        // no mark.
        if (const auto& wall = placement.ffeWall)
        {
            Pieces pieces = {{Protoss_Gateway, wall->gateway}, {Protoss_Forge, wall->forge}, {Protoss_Pylon, wall->pylon}};
            for (const BWAPI::TilePosition cannon : wall->cannons)
                pieces.emplace_back(Protoss_Photon_Cannon, cannon);
            outline(pieces, {1, 0.2, 1});
        }
        if (const auto& wall = placement.terranMainWall)
            outline({{Terran_Barracks, wall->barracks}, {Terran_Supply_Depot, wall->depot},
                     {Terran_Supply_Depot, wall->secondDepot}, {Terran_Factory, wall->factory}},
                    {1, 0.55, 0});
        if (const auto& wall = placement.terranNaturalWall)
            outline({{Terran_Barracks, wall->barracks}, {Terran_Supply_Depot, wall->depot},
                     {Terran_Supply_Depot, wall->secondDepot}, {Terran_Bunker, wall->bunker}},
                    {1, 1, 0});
    }

    bool write(const std::filesystem::path& path) { return cairo_surface_write_to_png(surface_, path.string().c_str()) == CAIRO_STATUS_SUCCESS; }

private:
    void cell(BWAPI::WalkPosition w, Colour c)
    {
        cairo_set_source_rgb(cr_, c.r, c.g, c.b);
        cairo_rectangle(cr_, w.x * scale_, w.y * scale_, scale_, scale_);
        cairo_fill(cr_);
    }

    // Pixel position on the map to picture coordinates.
    double px(int mapPixel) const { return mapPixel * scale_ / 8.0; }

    void paintTerrain()
    {
        // A map whose highest altitude is 0 would otherwise divide by zero below.
        const double top = map_.MaxAltitude() > 0 ? map_.MaxAltitude() : 1;
        for (int y = 0; y < map_.WalkSize().y; ++y)
            for (int x = 0; x < map_.WalkSize().x; ++x)
            {
                const Terrain::MiniTile& m = map_.GetMiniTile({x, y});
                // Brightness runs from 0.55 at altitude 0 or below to 1.0 at the highest point;
                // altitude 100 of 200 gives 0.775.
                const double light = 0.55 + 0.45 * std::max(0, static_cast<int>(m.Altitude())) / top;
                Colour c{0.05, 0.05, 0.12};
                // The first match wins, so lake and blocked cells keep their flat colours whatever
                // their area id. Cells with id 0 that are neither stay dark blue.
                if (m.Lake()) c = {0.15, 0.3, 0.6};
                else if (m.Blocked()) c = {0.8, 0.2, 0.8};
                else if (m.AreaId() > 0)
                {
                    const Colour a = areaColour(m.AreaId());
                    c = {a.r * light, a.g * light, a.b * light};
                }
                else if (m.AreaId() < 0) c = {0.45 * light, 0.45 * light, 0.45 * light};
                cell({x, y}, c);
            }
    }

    void paintChokePoints()
    {
        for (const Terrain::Area& area : map_.Areas())
            for (const Terrain::ChokePoint* cp : area.ChokePoints())
            {
                // A chokepoint is reached through the areas it joins; drawing it only from the
                // first one avoids painting it twice. The test compares addresses, so the loop
                // must take areas by reference.
                if (cp->GetAreas().first != &area) continue;
                // Blocked chokepoints are orange instead of red.
                const Colour c = cp->Blocked() ? Colour{1, 0.5, 0} : Colour{1, 0.1, 0.1};
                for (const BWAPI::WalkPosition& w : cp->Geometry()) cell(w, c);
                const BWAPI::WalkPosition e1 = cp->Pos(Terrain::ChokePoint::end1);
                const BWAPI::WalkPosition e2 = cp->Pos(Terrain::ChokePoint::end2);
                const BWAPI::WalkPosition mid = cp->Center();
                cairo_set_source_rgb(cr_, 1, 1, 1);
                cairo_set_line_width(cr_, std::max(1, scale_));
                // Adding 0.5 aims at the middle of a cell: cell 10 at scale 2 covers pixels 20 to
                // 22, and the line goes through 21.
                cairo_move_to(cr_, (e1.x + 0.5) * scale_, (e1.y + 0.5) * scale_);
                cairo_line_to(cr_, (e2.x + 0.5) * scale_, (e2.y + 0.5) * scale_);
                cairo_stroke(cr_);
                // The stroke above cleared the path, so no line joins the chokepoint's end to this
                // dot. The angle 6.2832 closes the circle.
                cairo_arc(cr_, (mid.x + 0.5) * scale_, (mid.y + 0.5) * scale_, 3 * scale_, 0, 6.2832);
                cairo_fill(cr_);
            }
    }

    void box(BWAPI::TilePosition topLeft, BWAPI::TilePosition size, Colour c, bool fill)
    {
        cairo_set_source_rgb(cr_, c.r, c.g, c.b);
        // A tile is 32 map pixels, or 4 walk cells, so a 4 by 3 tile depot at scale 2 measures 32
        // by 24 picture pixels.
        cairo_rectangle(cr_, px(topLeft.x * 32), px(topLeft.y * 32), px(size.x * 32), px(size.y * 32));
        if (fill) cairo_fill(cr_);
        else
        {
            cairo_set_line_width(cr_, std::max(1, scale_));
            cairo_stroke(cr_);
        }
    }

    void paintBases()
    {
        // Resources are filled before the bases, so the lines from each depot stay visible on top
        // of them.
        for (const Terrain::Mineral* m : map_.Minerals()) box(m->TopLeft(), m->Size(), {0.3, 0.8, 1}, true);
        for (const Terrain::Geyser* g : map_.Geysers()) box(g->TopLeft(), g->Size(), {0.2, 0.9, 0.3}, true);
        for (const Terrain::StaticBuilding* s : map_.StaticBuildings()) box(s->TopLeft(), s->Size(), {0.6, 0.6, 0.6}, true);
        for (const Terrain::Area& area : map_.Areas())
            for (const Terrain::Base& base : area.Bases())
            {
                // White marks starting bases, yellow the others.
                const Colour c = base.Starting() ? Colour{1, 1, 1} : Colour{1, 0.9, 0.2};
                box(base.Location(), {4, 3}, c, false);
                // box() left the line width at the scale; the colour it set is kept for the
                // resource lines.
                cairo_set_line_width(cr_, 1);
                for (const Terrain::Ressource* r : base.Minerals())
                {
                    cairo_move_to(cr_, px(base.Center().x), px(base.Center().y));
                    cairo_line_to(cr_, px(r->Pos().x), px(r->Pos().y));
                }
                for (const Terrain::Ressource* r : base.Geysers())
                {
                    cairo_move_to(cr_, px(base.Center().x), px(base.Center().y));
                    cairo_line_to(cr_, px(r->Pos().x), px(r->Pos().y));
                }
                // One stroke draws all the lines gathered above, since each move_to starts a
                // separate segment. A base without resources has an empty path and draws nothing.
                cairo_stroke(cr_);
            }
    }

    void paintAreaLabels()
    {
        cairo_select_font_face(cr_, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr_, 6.0 * scale_);
        for (const Terrain::Area& area : map_.Areas())
        {
            // The group is added only above 1: area 12 reads "12" in group 1 and "12/g2" in group
            // 2.
            const std::string label = std::to_string(area.Id()) + (area.GroupId() > 1 ? "/g" + std::to_string(area.GroupId()) : "");
            // Black text one pixel down and right, then white over it, keeps the label legible on
            // any colour. Showing text moves the current point, so the second pass positions
            // itself again.
            cairo_set_source_rgb(cr_, 0, 0, 0);
            cairo_move_to(cr_, area.Top().x * scale_ + 1, area.Top().y * scale_ + 1);
            cairo_show_text(cr_, label.c_str());
            cairo_set_source_rgb(cr_, 1, 1, 1);
            cairo_move_to(cr_, area.Top().x * scale_, area.Top().y * scale_);
            cairo_show_text(cr_, label.c_str());
        }
    }

    const Terrain::Map& map_;
    int scale_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};
}

// The bot's own state at game start, then every wall search against Zerglings.
const BuildingPlacementManager& planWalls()
{
    // Expects the map to be initialised and its bases snapped, as main does before calling this.
    InformationManager::instance().update();
    BaseState::instance().initialize();
    BuildingPlacementManager& placement = BuildingPlacementManager::instance();
    placement.initializePowerOffsets();
    // The results serve only for this yes or no; paintWalls takes the tiles from the returned
    // manager.
    std::printf("forge wall: %s, Terran main wall: %s, Terran natural wall: %s\n", findFfePositioning() ? "yes" : "no",
                findTerranMainWall(BWAPI::UnitTypes::Zerg_Zergling, false) ? "yes" : "no",
                findTerranNaturalWall(BWAPI::UnitTypes::Zerg_Zergling, true) ? "yes" : "no");
    return placement;
}

// Returns 0 on success, 1 if loading, analysis or writing fails, and 2 for missing arguments.
int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s MAP_FILE_OR_FOLDER OUTPUT.png [PIXELS_PER_WALK_CELL] [--walls]\n", argv[0]);
        return 2;
    }
    try
    {
        const bool walls = std::string(argv[argc - 1]) == "--walls";
        // The scale is optional, so the third argument may be the flag itself, which leaves the
        // default of 2. Text that is not a number reads as 0 and is raised to 1.
        const int scale = argc > 3 && std::string(argv[3]) != "--walls" ? std::max(1, std::atoi(argv[3])) : 2;
        // Sets the global BWAPI game pointer and clears it on destruction, so it must outlive the
        // analysis and wall searches. Starting units are created only when walls are wanted.
        MapGameSource source(argv[1], walls);
        Terrain::Map& map = Terrain::Map::Instance();
        map.Initialize(&source.game());
        // Runs before painting and wall planning so that both use the snapped base locations.
        map.SnapBasesToStartLocations();
        Painter painter(map, scale);
        painter.paint();
        if (walls)
            painter.paintWalls(planWalls());
        if (!painter.write(argv[2]))
        {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
            return 1;
        }
        std::printf("%s: %zu areas, %d chokepoints, %d bases\n", argv[1], map.Areas().size(), map.ChokePointCount(),
                    map.BaseCount());
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
