/*
 * Gives a widget font for a face name, registering the face's file with Qt on the first request
 * and answering repeats from a static map.
 */
#include "platform/qt/systemfont.h"

#include "platform/gdi/font_face.h"

#include <QFontDatabase>
#include <QStringList>

#include <map>

namespace platform::qt {

QFont systemFont(const std::string& face, int pixelHeight) {
    // Families already added, by face name; a face that failed is remembered as empty.
    static std::map<std::string, QString> added;
    // The name is matched exactly, so spellings that differ in case get separate entries.
    auto known = added.find(face);
    if (known == added.end()) {
        QString family;
        auto file = platform::gdi::resolveFace(face, false, false);
        if (!file.isError()) {
            int id = QFontDatabase::addApplicationFont(QString::fromStdString(file.value().path.string()));
            QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty())
                family = families.first();
        }
        known = added.emplace(face, family).first;
    }
    QFont font;
    // Without a family the font stays Qt's default, but still takes the requested pixel size.
    if (!known->second.isEmpty())
        font.setFamily(known->second);
    font.setPixelSize(pixelHeight);
    return font;
}

} // namespace platform::qt
