// The live chart window on screen (offscreen by default): the cost of one more point, drawn, once
// the chart holds 1 000, 10 000 and 100 000 points per series, as a ratio to the cost at 1 000.
// Points accumulate until "RAZ", so the cost of a point must not grow with their number.
#include <QApplication>
#include <QElapsedTimer>
#include <cmath>
#include <cstdio>

#include "app/secondary_windows.h"
#include "form/manual_services.h"
#include "qt/window_view.h"

using namespace kelvra;

namespace {

constexpr int kTimedPoints = 200;

// One point to each series at x, as the engine-speed and manifold-pressure answers bring them.
void AddPair(app::LiveChartWindow& window, double x) {
  window.rpm.Add(x, 2000 + 1500 * std::sin(x / 7));
  window.boost.Add(x, 300 * std::cos(x / 5));
}

// Milliseconds per pair of points added and drawn, with `held` points per series already there;
// the window's picture goes to `picture` when one is named.
double MsPerPoint(int held, const QString& picture = {}) {
  form::ManualServices env;
  app::LiveChartWindow window(env.services);
  qt::WindowView view(window);
  window.Show();
  double x = 0;
  for (int i = 0; i < held; ++i, x += 0.05)
    AddPair(window, x);
  QApplication::processEvents();
  view.repaint();
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < kTimedPoints; ++i, x += 0.05) {
    AddPair(window, x);
    QApplication::processEvents();
    view.repaint();
  }
  const double ms = timer.nsecsElapsed() / 1e6 / kTimedPoints;
  if (!picture.isEmpty())
    view.grab().save(picture);
  return ms;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  // --picture FILE keeps the window as it looks with 100 000 points per series.
  const QStringList args = QApplication::arguments();
  const qsizetype at = args.indexOf(QStringLiteral("--picture"));
  const QString picture = at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
  MsPerPoint(1000);  // warm-up
  const double baseline = MsPerPoint(1000);
  std::printf("# %d points added and drawn after each count; QT_QPA_PLATFORM=%s\n", kTimedPoints,
              qgetenv("QT_QPA_PLATFORM").constData());
  for (int held : {1000, 10000, 100000}) {
    const double ms =
        held == 1000 ? baseline : MsPerPoint(held, held == 100000 ? picture : QString());
    std::printf("live_chart_point held=%d ms_per_point=%.3f ratio_to_1000=%.2f (target <= 2)\n",
                held, ms, ms / baseline);
  }
  return 0;
}
