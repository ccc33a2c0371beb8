#pragma once
// The scene: root nodes, the per-frame component update, drawing into a DrawList and
// pointer hit tests. It also fixes the camera: an orthographic view whose height spans
// 10 world units with the origin at the screen centre; screen points are pixels with
// the origin at the bottom-left.
//
//     Scene scene(scheduler);
//     scene.SetScreenSize({1080, 1920});
//     Node& ui = scene.CreateRoot("UI");
//     ui.AddComponent<Canvas>();                 // 1080 x 1920 reference canvas
//     Node& button = ui.CreateChild("Play");
//     scene.Update(); scene.BuildDrawList(list); scene.EndOfFrame();

#include "engine/core/Matrix2D.h"
#include "engine/core/Scheduler.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Node.h"

#include <memory>
#include <optional>
#include <vector>

namespace vistrel {

class EventSystem;
class TextServices;

// What a component draws with: the draw list, where its local space lands in window
// pixels, and the alpha of the canvas groups above it.
struct DrawContext {
    DrawList& list;
    Matrix2D localToWindow;
    float alpha = 1;
    // Window pixels per local unit (for rasterizing text and shapes crisply).
    float pixelsPerUnit = 1;
    Vector2 ToWindow(Vector2 local) const { return localToWindow.Apply(local); }
};

struct RaycastHit {
    Node* node = nullptr;
    Component* target = nullptr;
};

class Scene {
public:
    explicit Scene(Scheduler& scheduler);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Scheduler& GetScheduler() const { return _scheduler; }
    EventSystem& Events() const { return *_events; }
    // Fonts and glyph textures for the labels; none: labels draw nothing.
    void SetTextServices(TextServices* services) { _textServices = services; }
    TextServices* GetTextServices() const { return _textServices; }

    Node& CreateRoot(std::string name);
    size_t RootCount() const { return _roots.size(); }
    Node& Root(size_t index) const { return *_roots[index]; }
    // A node anywhere by path, the first segment naming a root.
    Node* Find(std::string_view path) const;

    // --- Camera ---
    void SetScreenSize(Vector2 pixels);
    Vector2 ScreenSize() const { return _screenSize; }
    Vector2 ScreenToWorld(Vector2 screen) const;
    Vector2 WorldToScreen(Vector2 world) const;
    float PixelsPerWorldUnit() const { return _screenSize.y / 10.0f; }

    // --- Frame ---
    void Update();
    void BuildDrawList(DrawList& list) const;
    // Frees the nodes destroyed during the frame.
    void EndOfFrame();

    // The topmost raycast target under a screen point, honouring canvas order,
    // inactive nodes, canvas groups that block no raycasts and masks.
    std::optional<RaycastHit> Raycast(Vector2 screen) const;

private:
    friend class Node;
    friend class Canvas;
    struct Layer;
    std::vector<Layer> Layers() const;
    void CollectLayers(Node& node, std::vector<Layer>& layers, size_t& order) const;
    void DrawNode(const Node& node, DrawList& list, const Matrix2D& parentToWindow, float alpha,
        bool isLayerRoot) const;
    // The node's own drawing and its children's, in place.
    void DrawContents(
        const Node& node, DrawList& list, const Matrix2D& toWindow, float alpha) const;
    bool RaycastNode(const Node& node, Vector2 world, bool isLayerRoot, RaycastHit& hit) const;
    void UpdateNode(Node& node);
    void ScheduleDestroy(Node& node);
    Matrix2D WorldToWindow() const;

    Scheduler& _scheduler;
    std::unique_ptr<EventSystem> _events;
    std::vector<std::unique_ptr<Node>> _roots;
    std::vector<Node*> _pendingDestroy;
    Vector2 _screenSize{1080, 1920};
    TextServices* _textServices = nullptr;
};

} // namespace vistrel
