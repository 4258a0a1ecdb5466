#pragma once

namespace kelvra::app {

class MainWindow;

// Builds the main window's direct pull on its power tab, its recorder and its fields, and wires
// "Essai direct".
void BindDirectPull(MainWindow& window);

}  // namespace kelvra::app
