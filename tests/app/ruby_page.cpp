// Writes the web page and, when a second path is given, the printout (a PDF file) of a UTF-8
// text file, as the window's 导出网页 and 打印… make them, converted with the shipped tables
// and the window's first list items, with the page settings of a settings file as 页面设置…
// writes it (the defaults without one). For the browser test and the pictures of the README.
//
// ruby_page [--settings page-settings.ini] <text file> <page.html> [printout.pdf]
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPdfWriter>
#include <cstdio>
#include <memory>

#include "app/HtmlFile.h"
#include "app/PageSettingsFile.h"
#include "app/RubyPrinter.h"
#include "tables/ShippedTables.h"

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    quillet::PageChoice page;
    if (arguments.size() > 2 && arguments[1] == QStringLiteral("--settings")) {
        page = quillet::PageSettingsFile(arguments[2]).Read();
        arguments.remove(1, 2);
    }
    if (arguments.size() < 3 || arguments.size() > 4) {
        std::fprintf(stderr,
                     "usage: ruby_page [--settings page-settings.ini] <text file> <page.html> "
                     "[printout.pdf]\n");
        return 2;
    }
    QFile input(arguments[1]);
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "ruby_page: cannot read %s\n", qPrintable(arguments[1]));
        return 1;
    }
    const auto source =
        std::make_shared<const std::u16string>(QString::fromUtf8(input.readAll()).toStdU16String());
    const quillet::ShippedTables& tables = quillet::OpenShippedTables();
    if (!tables.passes) {
        std::fprintf(stderr, "ruby_page: %s\n", tables.error.c_str());
        return 1;
    }
    const quillet::ConversionOptions options;
    const std::u16string title = QFileInfo(arguments[2]).completeBaseName().toStdU16String();
    if (auto problem = quillet::WriteRubyHtmlFile(arguments[2], *tables.passes, options, *source,
                                                  title, nullptr, page)) {
        std::fprintf(stderr, "ruby_page: %s\n", qPrintable(*problem));
        return 1;
    }
    if (arguments.size() == 4) {
        QPdfWriter pdf(arguments[3]);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        pdf.setResolution(600);
        const quillet::RubyDocument document{tables.passes, options, source, nullptr, page, {}};
        if (auto problem = quillet::PrintRuby(pdf, document)) {
            std::fprintf(stderr, "ruby_page: %s\n", qPrintable(*problem));
            return 1;
        }
    }
    return 0;
}
