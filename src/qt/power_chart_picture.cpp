/*
 * Draws the power chart off screen. A hidden window hosts five images, and the frames and captions
 * are drawn on them directly. CurveChart then draws the curves, axes and legend, and ComposeImages
 * stacks the images at their offsets, in list order, into one 820 × 292 picture.
 */
#include "qt/power_chart_picture.h"

#include "form/manual_services.h"
#include "form/window.h"
#include "power/curve_chart.h"
#include "qt/image_picture.h"

namespace kelvra::qt {

QImage PowerChartPicture(const power::CurveSet& set, const std::string& legendText,
                         const power::Units& units) {
  // The chart draws on images, which a window owns; this one is never shown.
  form::ManualServices env;
  // env is declared first, so the services the window uses outlive it.
  form::Window window(env.services, "Form1", "", 820, 292);
  auto& frames = window.Add<form::Image>("frames", nullptr, 820, 292);
  auto& curves = window.Add<form::Image>("Image1", nullptr, 538, 240);
  auto& axes = window.Add<form::Image>("img2", nullptr, 599, 263);
  auto& legend = window.Add<form::Image>("imLeg", nullptr, 199, 88);
  auto& captions = window.Add<form::Image>("captions", nullptr, 820, 292);
  // The axes and captions are transparent so the layers below them show through.
  axes.SetTransparent(true);
  captions.SetTransparent(true);
  form::Canvas& frame = frames.GetCanvas();
  frame.SetBrushStyle(form::BrushStyle::Clear);
  frame.SetPenColor(form::kGray);
  frame.Rectangle(0, 24, 601, 289);
  frame.Rectangle(608, 24, 817, 129);
  frame.TextOut(612, 26, "Légende :");
  form::Canvas& text = captions.GetCanvas();
  // Every curve has its own colour, power solid and torque dashed: the units in black.
  text.SetFontColor(form::kBlack);
  text.TextOut(3, 257, power::PowerAxisCaption(units.power));
  text.TextOut(571, 257, power::TorqueAxisCaption(units.torque));
  text.TextOut(571, 273, "tr/mn");

  power::CurveChart chart(curves, axes, legend);
  chart.SetUnits(units);
  chart.DrawCurves(set, {}, legendText);
  chart.DrawAxes(set, true);
  return ComposeImages(
      820, 292,
      {{&frames, 0, 0}, {&curves, 32, 25}, {&axes, 1, 25}, {&legend, 609, 40}, {&captions, 0, 0}});
}

}  // namespace kelvra::qt
