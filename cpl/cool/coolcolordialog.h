#pragma once

// The colour settings dialog: the five base colours and the reflections of the skinnable look,
// chosen from ten built-in sets or from sets the user saved under names of their own, shown live
// on the dialog's own controls and a group of demonstration controls. It starts with the
// "- Default -" set, which is what OK returns unless the user chose another.
//
// Threads: the GUI thread; modal. The owner (the main window) is not owned.

#include "cpl/cool/coolcolorbutton.h"
#include "cpl/cool/coolcolorstore.h"
#include "cpl/cool/coolcombobox.h"
#include "cpl/cool/coolpresets.h"
#include "cpl/cool/coolslider.h"
#include "cpl/cool/coolstatic.h"
#include "cpl/cool/cooltemplatedialog.h"

#include <array>

namespace cool {

class CCoolColorDialog : public CCoolTemplateDialog {
public:
    enum Id {
        kLeftGroupId = 21862,
        kPresetsId,
        kSaveId,
        kOrganizeId,
        kBackgroundPickerId,
        kTextPickerId,
        kFacePickerId,
        kPeakHighPickerId,
        kPeakLowPickerId,
        kReflectionsOffId,
        kRightGroupId,
        kDemoButtonId,
        kDemoCheckboxId,
        kDemoStaticId,
        kDemoSliderId,
    };

    explicit CCoolColorDialog(fw::CWindow* owner);

    // Copies the current set out; false only without a destination.
    bool GetColorSet(ColorSet* destination) const;
    const ColorSet& currentSet() const { return m_current; }
    const std::array<CoolPreset, kPresetCount>& presets() const { return m_presets; }

    // What the controls do, for the controls and for tests.
    void ChoosePreset(int comboIndex);
    void Save();
    void Organize();
    void ToggleReflectionsOff(bool checked);
    void PickerConfirmed(int colorIndex, ColorRef color);

    CCoolComboBox& presetList() { return *m_presetsBox; }
    CCoolButton& reflectionsOff() { return *m_reflectionsOff; }
    CCoolColorButton* picker(int colorIndex) const;

protected:
    bool OnInitDialog() override;
    bool OnCommand(platform::WParam wParam, platform::LParam lParam) override;

private:
    void createControls();
    void fillPresets();
    void apply(const ColorSet& set);
    void showTheWork();
    void showCurrentSet();

    CoolColorStore m_store;
    std::array<CoolPreset, kPresetCount> m_presets;
    ColorSet m_current;
    CCoolComboBox* m_presetsBox = nullptr;
    std::array<CCoolColorButton*, 5> m_pickers{};
    CCoolButton* m_reflectionsOff = nullptr;
};

} // namespace cool
