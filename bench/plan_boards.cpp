// The benchmark's boards: each kind's layout in the 250 mm field, places to
// 0.01 mm, from a Mersenne twister with the board's seed.
#include "plan_boards.hpp"

#include <algorithm>
#include <cmath>
#include <random>

namespace bench {

std::string KindName(BoardKind kind) {
  switch (kind) {
    case BoardKind::Uniform:
      return "uniform";
    case BoardKind::BoardLike:
      return "board-like";
    case BoardKind::Clusters:
      return "clusters";
    case BoardKind::Rows:
      return "rows";
    case BoardKind::Spots:
      return "coincident spots";
    case BoardKind::FarClusters:
      return "two far clusters";
    case BoardKind::OneRow:
      return "one row";
    case BoardKind::Grid:
      return "grid";
    case BoardKind::Ring:
      return "ring";
  }
  return "";
}

namespace {

// A length to 0.01 mm, as most position files give it.
double Hundredths(double mm) { return std::round(mm * 100) / 100; }

class Maker {
 public:
  Maker(BoardKind kind, unsigned seed) : random_(seed) {
    board_.Kind = kind;
    board_.Seed = seed;
  }
  int Below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  double Field() { return Below(25001) / 100.0; }
  double Normal(double sigma) { return std::normal_distribution<double>(0, sigma)(random_); }
  template <class Container>
  void Shuffle(Container& c) {
    std::shuffle(c.begin(), c.end(), random_);
  }
  void Base(double x, double y) {
    board_.BaseHole.X = Hundredths(x);
    board_.BaseHole.Y = Hundredths(y);
  }
  void Add(double x, double y) {
    pcb::Element e;
    e.X = Hundredths(std::clamp(x, 0.0, 250.0));
    e.Y = Hundredths(std::clamp(y, 0.0, 250.0));
    board_.Parts.push_back(e);
  }
  Board Take() { return std::move(board_); }

 private:
  std::mt19937 random_;
  Board board_;
};

// Places on a grid of `columns` that fits the field from (x0, y0) with
// pitches of whole multiples of `unit`.
struct Lattice {
  int Columns, Rows;
  double StepX, StepY;
};
Lattice Fit(int places, double aspect, double unit, double span) {
  Lattice l{};
  l.Columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(places * aspect))));
  l.Rows = (places + l.Columns - 1) / l.Columns;
  l.StepX = unit * std::max(1.0, std::floor(span / l.Columns / unit));
  l.StepY = unit * std::max(1.0, std::floor(span / std::max(1, l.Rows) / unit));
  return l;
}

}  // namespace

Board MakeBoard(BoardKind kind, int count, unsigned seed) {
  Maker m(kind, seed);
  switch (kind) {
    case BoardKind::Uniform:
      m.Base(m.Field(), m.Field());
      for (int p = 0; p < count; ++p) m.Add(m.Field(), m.Field());
      break;
    case BoardKind::BoardLike: {
      // ICs on a 2.54 mm grid, one place in seven empty, in rows in the file.
      m.Base(5, 5);
      const int places = count + count / 6;
      const Lattice l = Fit(places, 1.3, 2.54, 235);
      std::vector<int> taken(static_cast<std::size_t>(l.Rows * l.Columns));
      for (std::size_t i = 0; i < taken.size(); ++i) taken[i] = static_cast<int>(i);
      m.Shuffle(taken);
      taken.resize(static_cast<std::size_t>(count));
      std::sort(taken.begin(), taken.end());
      for (const int place : taken)
        m.Add(7.62 + l.StepX * (place % l.Columns), 10.16 + l.StepY * (place / l.Columns));
      break;
    }
    case BoardKind::Clusters: {
      // A centre for every 40 parts or so, parts spread round it by 4 mm.
      m.Base(m.Field(), m.Field());
      const int centres = std::max(2, count / 40);
      std::vector<std::pair<double, double>> at;
      for (int c = 0; c < centres; ++c)
        at.emplace_back(10 + m.Field() * 0.92, 10 + m.Field() * 0.92);
      for (int p = 0; p < count; ++p) {
        const auto& [x, y] = at[static_cast<std::size_t>(m.Below(centres))];
        m.Add(x + m.Normal(4), y + m.Normal(4));
      }
      break;
    }
    case BoardKind::Rows: {
      // Resistors side by side, every place taken, row after row, the rows
      // longer or shorter by the seed.
      m.Base(5, 5);
      const Lattice l = Fit(count, 1 + (seed % 7) / 5.0, 1.27, 235);
      for (int p = 0; p < count; ++p)
        m.Add(10.16 + l.StepX * (p % l.Columns), 10.16 + l.StepY * (p / l.Columns));
      break;
    }
    case BoardKind::Spots: {
      m.Base(125, 125);
      const double spots[7][2] = {{20, 30},  {20, 220}, {125, 40}, {230, 200},
                                  {200, 60}, {90, 180}, {160, 130}};
      for (int p = 0; p < count; ++p) {
        const auto* s = spots[m.Below(7)];
        m.Add(s[0], s[1]);
      }
      break;
    }
    case BoardKind::FarClusters:
      m.Base(5, 5);
      for (int p = 0; p < count; ++p) m.Add(p % 2 ? 240 : 10, p % 2 ? 240 : 10);
      break;
    case BoardKind::OneRow:
      m.Base(5, 5);
      for (int p = 0; p < count; ++p) m.Add(5 + 240.0 * (p * 7919 % count) / count, 120);
      break;
    case BoardKind::Grid: {
      m.Base(0, 0);
      const Lattice l = Fit(count, 1, 0.01, 240);
      for (int p = 0; p < count; ++p)
        m.Add(5 + l.StepX * (p % l.Columns), 5 + l.StepY * (p / l.Columns));
      break;
    }
    case BoardKind::Ring: {
      m.Base(125, 125);
      for (int p = 0; p < count; ++p) {
        const double angle = 2 * M_PI * p / count;
        m.Add(125 + 100 * std::cos(angle), 125 + 100 * std::sin(angle));
      }
      auto board = m.Take();
      std::mt19937 random(seed);
      std::shuffle(board.Parts.begin(), board.Parts.end(), random);
      return board;
    }
  }
  return m.Take();
}

}  // namespace bench
