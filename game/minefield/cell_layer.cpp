/*
 * Limits drawing to the cells near the visible part of the board. On each visit the zone's frame
 * is carried into the layer's own units and widened by a margin measured once from the explosion
 * frames. Cells outside that range are hidden before the ordinary node visit draws the rest.
 */
#include "minefield/cell_layer.h"

#include <algorithm>
#include <cmath>

#include "minefield/cell_geometry.h"
#include "minefield/game_cell.h"
#include "minefield/game_sheet.h"
#include "minefield/game_zone.h"

int CellLayer::marginCells() {
    // Explosions keep their own size inside a cell (the layer's units), so
    // the margin does not depend on the zoom. Without the explosion frames a
    // cell's own size stands in.
    if (_margin == 0) {
        float half = kCellUnits;
        if (engine::RefPtr<engine::Animation> explosion = GameCell::getExplosionAnimation()) {
            const engine::Size size = explosion->getFrames().front()->getOriginalSize();
            half = std::max(size.width, size.height) / 2;
        }
        // A first frame 200 units wide gives half 100; 100 / 64 rounds up to 2, plus 1 makes 3
        // cells. The result is at least 1, so 0 can stand for not yet measured.
        _margin = int(std::ceil(half / kCellUnits)) + 1;
    }
    return _margin;
}

void CellLayer::visit(engine::DrawList& list, const engine::Mat4& parentToWorld,
                      bool parentTransformChanged) {
    const GameZone* zone = _sheet ? _sheet->_zone : nullptr;
    if (zone && isVisible()) {
        const engine::Mat4 worldToLayer = (parentToWorld * getNodeToParentTransform()).inverse();
        const engine::Rect frame =
            engine::transformRect({{0, 0}, zone->getContentSize()}, zone->getNodeToWorldTransform());
        const engine::Rect seen = engine::transformRect(frame, worldToLayer);
        const int margin = marginCells();
        // With x from 130 to 700 in view and a margin of 2, floor(2.03) - 2 = 0 and floor(10.9) +
        // 2 = 12, so columns 0 to 12 stay visible.
        const float firstX = std::floor(seen.getMinX() / kCellUnits) - float(margin);
        const float lastX = std::floor(seen.getMaxX() / kCellUnits) + float(margin);
        const float firstY = std::floor(seen.getMinY() / kCellUnits) - float(margin);
        const float lastY = std::floor(seen.getMaxY() / kCellUnits) + float(margin);
        for (int y = 0; y < _sheet->_rows; ++y) {
            const bool rowSeen = float(y) >= firstY && float(y) <= lastY;
            for (int x = 0; x < _sheet->_cols; ++x) {
                _sheet->getCell(x, y)->setVisible(rowSeen && float(x) >= firstX && float(x) <= lastX);
            }
        }
    }
    Node::visit(list, parentToWorld, parentTransformChanged);
}
