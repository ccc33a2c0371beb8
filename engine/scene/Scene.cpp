/*
 * Takes the trees of nodes through a frame and answers pointer queries on them. Update runs the
 * components and then the layout, BuildDrawList turns the result into draw commands, and
 * EndOfFrame frees what ScheduleDestroy queued. Drawing and hit testing share the sorted list from
 * Layers: drawing walks it forwards and hit testing backwards, so what is drawn last is hit first.
 * Both walks stop at a nested canvas, because it has its own entry in that list.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Canvas.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/EventSystem.h"
#include "engine/scene/GraphicRaycaster.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/scene/Mask.h"

#include <algorithm>
#include <cmath>

namespace vistrel {

// A subtree drawn as one unit: a root node or a node with a canvas of its own.
struct Scene::Layer {
    // Points into the live tree, so a list of layers must not be kept across changes to it.
    Node* node;
    int sortingOrder;
    size_t order;
};

namespace {

// Returns a disabled canvas too. Such a node still ends its parent's walk, and CollectLayers
// leaves it out, so its subtree is not drawn.
const Canvas* CanvasOf(const Node& node)
{
    return node.GetComponent<Canvas>();
}

// Starts at the parent because DrawNode applies the node's own group. Groups of 0.5 and 0.5 above
// the node give 0.25.
float InheritedAlpha(const Node& node)
{
    float alpha = 1;
    for (const Node* n = node.Parent(); n; n = n->Parent()) {
        if (auto* group = n->GetComponent<CanvasGroup>(); group && group->Enabled())
            alpha *= group->Alpha();
    }
    return alpha;
}

bool MaskEnabled(const Node& node)
{
    auto* mask = node.GetComponent<Mask>();
    return mask && mask->Enabled();
}

} // namespace

// _events is built before _roots and _screenSize, so the EventSystem constructor must not use
// those through the reference it gets.
Scene::Scene(Scheduler& scheduler)
    : _scheduler(scheduler)
    , _events(std::make_unique<EventSystem>(*this))
{
}

Scene::~Scene()
{
    _pendingDestroy.clear();
    // Cleared here so that the nodes' destructors run while the scene's members still exist; in
    // the implicit order _pendingDestroy would already be gone.
    _roots.clear();
}

Node& Scene::CreateRoot(std::string name)
{
    _roots.push_back(std::make_unique<Node>(*this, std::move(name), nullptr));
    return *_roots.back();
}

Node* Scene::Find(std::string_view path) const
{
    // "UI/Play/Icon" looks for the root "UI" and passes it "Play/Icon". The first root with a
    // matching name decides the result, even if a later namesake holds the rest of the path.
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (auto& root : _roots) {
        if (root->Name() == rootName)
            return slash == std::string_view::npos ? root.get()
                                                   : root->Find(path.substr(slash + 1));
    }
    return nullptr;
}

// ============================================================================
// Camera
// ============================================================================

void Scene::SetScreenSize(Vector2 pixels)
{
    // Keeps PixelsPerWorldUnit above zero, since ScreenToWorld divides by it.
    if (pixels.x <= 0 || pixels.y <= 0)
        return;
    _screenSize = pixels;
    for (auto& root : _roots) {
        if (auto* canvas = root->GetComponent<Canvas>())
            canvas->Fit();
    }
}

Vector2 Scene::ScreenToWorld(Vector2 screen) const
{
    // On a 1080 x 1920 screen a world unit is 192 pixels, so the top-right corner (1080, 1920)
    // becomes (2.8125, 5).
    return (screen - _screenSize / 2) / PixelsPerWorldUnit();
}

Vector2 Scene::WorldToScreen(Vector2 world) const
{
    return world * PixelsPerWorldUnit() + _screenSize / 2;
}

Matrix2D Scene::WorldToWindow() const
{
    // World units to pixels, then flip y for the renderer's top-left origin.
    float ppu = PixelsPerWorldUnit();
    // With the same screen, world (0, 5) lands at y = -192 * 5 + 960 = 0, the top row of the
    // window.
    return Matrix2D{ppu, 0, 0, -ppu, _screenSize.x / 2, _screenSize.y / 2};
}

// ============================================================================
// Frame
// ============================================================================

void Scene::Update()
{
    // Indexed, with the size read again at each step, because a component may create roots while
    // it updates; iterators would be invalidated when the vector grows. UpdateNode loops the same
    // way over components and children.
    for (size_t i = 0; i < _roots.size(); ++i)
        UpdateNode(*_roots[i]);
    // Layout after the components moved things, so a frame draws what it laid out.
    for (size_t i = 0; i < _roots.size(); ++i)
        Layout::RebuildNow(*_roots[i]);
}

void Scene::UpdateNode(Node& node)
{
    if (!node.ActiveInHierarchy())
        return;
    for (size_t i = 0; i < node._components.size(); ++i)
        node._components[i]->Update();
    for (size_t i = 0; i < node._children.size(); ++i)
        UpdateNode(*node._children[i]);
}

void Scene::ScheduleDestroy(Node& node)
{
    _pendingDestroy.push_back(&node);
}

void Scene::EndOfFrame()
{
    // Tests the list anew on each pass, so nodes queued while another is being freed go in the
    // same call.
    while (!_pendingDestroy.empty()) {
        Node* node = _pendingDestroy.back();
        _pendingDestroy.pop_back();
        // A node whose ancestor is also going is freed with it.
        bool ancestorGoing = false;
        for (Node* parent = node->Parent(); parent; parent = parent->Parent())
            ancestorGoing |= parent->Destroying();
        if (ancestorGoing)
            continue;
        if (Node* parent = node->Parent()) {
            // The parent gives up ownership to this local, which frees the node at the end of the
            // block.
            std::unique_ptr<Node> owned = parent->Release(*node);
        } else {
            std::erase_if(_roots, [&](auto& root) { return root.get() == node; });
        }
    }
}

// ============================================================================
// Drawing
// ============================================================================

void Scene::CollectLayers(Node& node, std::vector<Layer>& layers, size_t& order) const
{
    if (!node.ActiveInHierarchy())
        return;
    // A disabled canvas hides its whole subtree, including any enabled canvases nested in it.
    const Canvas* canvas = CanvasOf(node);
    if (canvas && !canvas->Enabled())
        return;
    if (canvas || node.Parent() == nullptr)
        layers.push_back({&node, canvas ? canvas->SortingOrder() : 0, order++});
    for (size_t i = 0; i < node.ChildCount(); ++i)
        CollectLayers(node.Child(i), layers, order);
}

std::vector<Scene::Layer> Scene::Layers() const
{
    std::vector<Layer> layers;
    size_t order = 0;
    for (auto& root : _roots)
        CollectLayers(*root, layers, order);
    // Must be stable: layers of equal order keep their tree order, a parent before its nested
    // canvas. Orders 0, 5, 0 become 0, 0, 5 with the two zeros unswapped.
    std::stable_sort(layers.begin(), layers.end(),
        [](const Layer& a, const Layer& b) { return a.sortingOrder < b.sortingOrder; });
    return layers;
}

void Scene::BuildDrawList(DrawList& list) const
{
    Matrix2D worldToWindow = WorldToWindow();
    for (const Layer& layer : Layers()) {
        // A nested canvas is drawn apart from its parent's walk, so the matrix and alpha that walk
        // would have passed down are worked out here.
        Matrix2D parentWorld = layer.node->Parent()
            ? layer.node->Parent()->Transform().WorldMatrix()
            : Matrix2D::Identity();
        DrawNode(*layer.node, list, worldToWindow * parentWorld, InheritedAlpha(*layer.node), true);
    }
}

void Scene::DrawNode(const Node& node, DrawList& list, const Matrix2D& parentToWindow, float alpha,
    bool isLayerRoot) const
{
    // Without the canvas test a nested canvas would be drawn twice, here and as its own layer.
    if (!node.ActiveInHierarchy() || (!isLayerRoot && CanvasOf(node)))
        return;
    Matrix2D toWindow = parentToWindow * node.Transform().LocalMatrix();
    bool layer = false;
    if (auto* group = node.GetComponent<CanvasGroup>(); group && group->Enabled()) {
        alpha *= group->Alpha();
        // Flattening draws the contents opaque into a layer and fades the result once, so
        // overlapping children do not show through each other. The contents get alpha 1 because
        // PopLayer applies the whole product, groups above included.
        layer = group->Flatten() && alpha < 1;
    }
    if (layer) {
        if (alpha <= 0)
            return;
        list.PushLayer();
        DrawContents(node, list, toWindow, 1);
        list.PopLayer(alpha);
        return;
    }
    DrawContents(node, list, toWindow, alpha);
}

void Scene::DrawContents(
    const Node& node, DrawList& list, const Matrix2D& toWindow, float alpha) const
{
    // The root of the determinant averages the two axes: scales of 2 and 8 give 4. The flipped y
    // makes the determinant negative, hence the absolute value.
    DrawContext context{list, toWindow, alpha, std::sqrt(std::abs(toWindow.Determinant()))};
    for (auto& component : node.Components()) {
        if (component->ActiveAndEnabled())
            component->Draw(context);
    }

    // The clip starts after the node's own components have drawn, so it affects the children
    // alone.
    bool masked = MaskEnabled(node);
    if (masked) {
        Rect r = node.Transform().LocalRect();
        Vector2 corners[4] = {toWindow.Apply(r.Min()), toWindow.Apply({r.x, r.y + r.height}),
            toWindow.Apply(r.Max()), toWindow.Apply({r.x + r.width, r.y})};
        // The clip is the upright box around the four corners, so a rotated mask clips to more
        // than its rectangle: a 100-pixel square at 45 degrees gives a box about 141 wide.
        float left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
        for (Vector2 c : corners) {
            left = std::min(left, c.x);
            right = std::max(right, c.x);
            top = std::min(top, c.y);
            bottom = std::max(bottom, c.y);
        }
        list.PushClip({left, top, right - left, bottom - top});
    }
    for (size_t i = 0; i < node.ChildCount(); ++i)
        DrawNode(node.Child(i), list, toWindow, alpha, false);
    if (masked)
        list.PopClip();
}

// ============================================================================
// Hit tests
// ============================================================================

std::optional<RaycastHit> Scene::Raycast(Vector2 screen) const
{
    Vector2 world = ScreenToWorld(screen);
    std::vector<Layer> layers = Layers();
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        // A layer under a group that blocks nothing, or outside an enclosing mask, is skipped.
        bool blocked = false;
        // Begins above the layer's node, whose own group RaycastNode checks. The walk down never
        // visits these ancestors.
        for (const Node* n = layer->node->Parent(); n && !blocked; n = n->Parent()) {
            auto* group = n->GetComponent<CanvasGroup>();
            blocked = group && group->Enabled() && !group->BlocksRaycasts();
        }
        if (blocked)
            continue;
        RaycastHit hit;
        if (RaycastNode(*layer->node, world, true, hit))
            return hit;
    }
    return std::nullopt;
}

// Writes to hit only when it returns true.
bool Scene::RaycastNode(const Node& node, Vector2 world, bool isLayerRoot, RaycastHit& hit) const
{
    if (!node.ActiveInHierarchy() || (!isLayerRoot && CanvasOf(node)))
        return false;
    // A disabled raycaster takes the node and its children out of the test; a node without one is
    // still tested.
    if (auto* receiver = node.GetComponent<GraphicRaycaster>(); receiver && !receiver->Enabled())
        return false;
    if (auto* group = node.GetComponent<CanvasGroup>();
        group && group->Enabled() && !group->BlocksRaycasts())
        return false;
    Vector2 local = node.Transform().WorldMatrix().Inverse().Apply(world);
    if (MaskEnabled(node) && !node.Transform().LocalRect().Contains(local))
        return false;
    // Later siblings draw on top, and children on top of their parent.
    for (size_t i = node.ChildCount(); i-- > 0;) {
        if (RaycastNode(node.Child(i), world, false, hit))
            return true;
    }
    // Reached when no child was hit. Components go in reverse, since later ones draw over earlier
    // ones.
    auto& components = node.Components();
    for (size_t i = components.size(); i-- > 0;) {
        Component* component = components[i].get();
        if (component->ActiveAndEnabled() && component->IsRaycastTarget()
            && component->HitTest(local)) {
            hit = {const_cast<Node*>(&node), component};
            return true;
        }
    }
    return false;
}

} // namespace vistrel
