// The board planner benchmark's boards: fixed-seed boards of the usual kinds
// and of the degenerate ones, of any number of parts.
#pragma once

#include <string>
#include <vector>

#include "model/job.hpp"

namespace bench {

enum class BoardKind {
  Uniform,      // anywhere in the field to 0.01, the base hole too
  BoardLike,    // ICs on a 2.54 mm grid, some places empty, rows in the file
  Clusters,     // groups of parts round a few centres
  Rows,         // parts side by side in rows, every place taken
  Spots,        // every part on one of seven spots
  FarClusters,  // half on one spot near the base hole, half on one far off
  OneRow,       // on one line across the field
  Grid,         // a square grid over the field
  Ring,         // on a circle round the base hole
};

inline const std::vector<BoardKind> AllBoardKinds{
    BoardKind::Uniform, BoardKind::BoardLike, BoardKind::Clusters,
    BoardKind::Rows,    BoardKind::Spots,     BoardKind::FarClusters,
    BoardKind::OneRow,  BoardKind::Grid,      BoardKind::Ring};

// The kind's name in the tables and on the command line ("uniform", ...).
std::string KindName(BoardKind kind);

struct Board {
  BoardKind Kind = BoardKind::Uniform;
  unsigned Seed = 0;
  pcb::Element BaseHole;
  std::vector<pcb::Element> Parts;
};

// `count` parts of the kind; the seed steers the kinds with randomness (the
// same seed, the same board).
Board MakeBoard(BoardKind kind, int count, unsigned seed);

}  // namespace bench
