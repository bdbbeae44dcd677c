#pragma once

#include "engine/node.h"

class GameSheet;

// The node that holds a sheet's cells. Before each visit it hides the cells
// that lie outside the zone's frame (with a margin wide enough for an
// explosion drawn on a cell just outside), so that a zoomed-in board costs
// what is visible rather than what exists. Hiding only skips drawing: the
// cells keep running their actions. Main thread only.
class CellLayer : public engine::Node {
public:
    static engine::RefPtr<CellLayer> create(const GameSheet* sheet) {
        engine::RefPtr<CellLayer> layer = engine::createHelper<CellLayer>();
        if (layer) {
            layer->_sheet = sheet;
        }
        return layer;
    }

    void visit(engine::DrawList& list, const engine::Mat4& parentToWorld,
               bool parentTransformChanged) override;

private:
    // Cells around the visible ones that are still drawn; found at the
    // first visit.
    int marginCells();

    const GameSheet* _sheet = nullptr;
    int _margin = 0;
};
