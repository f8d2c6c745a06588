#pragma once

// KzAboutPage: the settings panel's About tab: the driver's About text beside its picture.
// Threads: the panel's thread only; the page owns its two controls.

#include "kztools/inc/kztabpane.h"

class KzAboutPage : public KzTabPane {
public:
    explicit KzAboutPage(KzTabCtrl* tabs);
};
