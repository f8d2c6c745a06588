#pragma once

// The colour settings dialog: the five base colours and the reflections of the skinnable look,
// chosen from ten built-in sets or from sets the user saved under names of their own, shown live
// on the dialog's own controls and a group of demonstration controls. It starts with the
// "- Default -" set, which is what OK returns unless the user chose another.
//
// Threads: the GUI thread; modal. The owner (the main window) is not owned.

#include "cpl/cool/coolcolorstore.h"
#include "cpl/cool/coolpresets.h"
#include "cpl/cool/cooltemplatedialog.h"

#include <array>

namespace cool {

class CCoolColorButton;
class CCoolComboBox;
class CCoolSliderCtrl;
class CCoolStatic;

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

    explicit CCoolColorDialog(QWidget* owner);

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

    CCoolComboBox* presetList() const { return m_presetsBox; }
    CCoolButton* reflectionsOff() const { return m_reflectionsOff; }
    CCoolColorButton* picker(int colorIndex) const;

protected:
    void OnInitDialog() override;

private:
    void createControls();
    void layOut();
    void fillPresets();
    void apply(const ColorSet& set);
    void showTheWork();
    void showCurrentSet();
    void selectWithoutApplying(int comboIndex);

    CoolColorStore m_store;
    std::array<CoolPreset, kPresetCount> m_presets;
    ColorSet m_current;
    CCoolButton* m_leftGroup = nullptr;
    CCoolComboBox* m_presetsBox = nullptr;
    CCoolButton* m_save = nullptr;
    CCoolButton* m_organize = nullptr;
    std::array<CCoolColorButton*, 5> m_pickers{};
    CCoolButton* m_reflectionsOff = nullptr;
    CCoolButton* m_rightGroup = nullptr;
    CCoolButton* m_demoButton = nullptr;
    CCoolButton* m_demoCheckbox = nullptr;
    CCoolStatic* m_demoStatic = nullptr;
    CCoolSliderCtrl* m_demoSlider = nullptr;
};

} // namespace cool
