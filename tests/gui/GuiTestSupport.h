#pragma once
// Real widgets on the offscreen platform: one application for the whole suite, set up as the
// product sets itself up, and a way to act on a modal dialog from inside its own event loop.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "gui/AppSetup.h"

namespace zab::test {

inline QApplication& App() {
  static int argc = 1;
  static char name[] = "zab_tests_gui";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    auto* a = new QApplication(argc, argv);
    gui::PrepareApplication(*a);
    return a;
  }();
  return *app;
}

// Runs `act` on the next modal widget of type T once it is showing. When none shows within a few
// seconds the test fails and whatever modal is open is closed, so that no test can hang.
template <typename T>
void OnModal(std::function<void(T*)> act) {
  auto* timer = new QTimer(&App());
  auto* clock = new QElapsedTimer;
  clock->start();
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, clock, act] {
    QWidget* modal = QApplication::activeModalWidget();
    if (T* wanted = qobject_cast<T*>(modal); wanted && wanted->isVisible()) {
      timer->stop();
      timer->deleteLater();
      delete clock;
      act(wanted);
      return;
    }
    if (clock->elapsed() > 5000) {
      timer->stop();
      timer->deleteLater();
      delete clock;
      ADD_FAILURE() << "the expected dialog never showed";
      if (modal) modal->close();
    }
  });
  timer->start();
}

}  // namespace zab::test
