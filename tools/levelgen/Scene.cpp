/*
 * Turns a scene into pixels by painting the theme's backdrop and then the visible props in list
 * order, so later props cover earlier ones. Render produces one area and can save work by copying
 * a ready backdrop and skipping props whose ink misses that area. Those shortcuts must describe
 * this same scene, or the result differs from a full drawing.
 */
#include "tools/levelgen/Scene.h"

#include "tools/levelcontent/CairoImage.h"
#include "tools/levelcontent/ImageOps.h"
#include "tools/levelgen/PropCatalogue.h"

namespace vistrel::levelgen {

void Scene::Draw(cairo_t* cr) const
{
    Themes::DrawBackdrop(cr, *this);
    for (const Prop& prop : props) {
        if (!prop.hidden) {
            PropCatalogue::Draw(cr, prop);
        }
    }
}

RgbaImage Scene::Render(const content::PixelRect& area, const RenderShortcuts& shortcuts) const
{
    content::Surface surface = shortcuts.backdrop
        ? content::CairoImage::FromImage(content::ImageOps::Crop(*shortcuts.backdrop, area))
        : content::CairoImage::NewSurface(area.width, area.height);
    content::Context context(cairo_create(surface.get()));
    cairo_t* cr = context.get();
    cairo_translate(cr, -area.x, -area.y);
    // Nothing outside the picture is ever drawn, even where an area reaches past it.
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_clip(cr);
    if (!shortcuts.backdrop) {
        Themes::DrawBackdrop(cr, *this);
    }
    for (size_t i = 0; i < props.size(); ++i) {
        // A prop beyond the end of the ink list is drawn without a test.
        if (props[i].hidden || (i < shortcuts.inks.size() && !shortcuts.inks[i].Intersects(area))) {
            continue;
        }
        PropCatalogue::Draw(cr, props[i]);
    }
    return content::CairoImage::ToImage(surface.get());
}

RgbaImage Scene::RenderBackdrop() const
{
    content::Surface surface = content::CairoImage::NewSurface(width, height);
    content::Context context(cairo_create(surface.get()));
    Themes::DrawBackdrop(context.get(), *this);
    return content::CairoImage::ToImage(surface.get());
}

} // namespace vistrel::levelgen
