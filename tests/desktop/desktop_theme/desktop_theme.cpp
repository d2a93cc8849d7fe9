// Test builds only: a desktop whose fonts are not the program's, as Qt's
// platform theme "pbroj-desktop". Like Windows' theme it gives every kind of
// text a font of its own: the system font, message boxes, headers, lists,
// labels and status bars alike, all PBROJ_DESKTOP_FONT ("family,pixels",
// "DejaVu Serif,18" by default), as a desktop with a larger text size or
// substituted dialog fonts would.

#include <qpa/qplatformtheme.h>
#include <qpa/qplatformthemeplugin.h>

#include <QFont>
#include <array>
#include <memory>

namespace {

QFont desktopFont() {
  const QStringList parts =
      qEnvironmentVariable("PBROJ_DESKTOP_FONT", QStringLiteral("DejaVu Serif,18")).split(u',');
  QFont font(parts.value(0));
  font.setPixelSize(parts.value(1, QStringLiteral("18")).toInt());
  return font;
}

class DesktopTheme : public QPlatformTheme {
 public:
  DesktopTheme() {
    for (auto& font : m_fonts) font = std::make_unique<QFont>(desktopFont());
  }
  const QFont* font(Font type) const override {
    return type >= 0 && type < NFonts ? m_fonts.at(type).get() : nullptr;
  }

 private:
  std::array<std::unique_ptr<QFont>, NFonts> m_fonts;
};

}  // namespace

class DesktopThemePlugin : public QPlatformThemePlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QPlatformThemeFactoryInterface_iid FILE "desktop_theme.json")
 public:
  QPlatformTheme* create(const QString& key, const QStringList&) override {
    return key.compare(QLatin1String("pbroj-desktop"), Qt::CaseInsensitive) == 0 ? new DesktopTheme
                                                                                 : nullptr;
  }
};

#include "desktop_theme.moc"
