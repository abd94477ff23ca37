// The text box of the window on its own: whole text with CR LF line breaks, selection,
// top coordinate, files, and the mouse-up event.
#include <QClipboard>
#include <QtTest>

#include "app/RichTextBox.h"
#include "text/Codepages.h"

using quillet::RichTextBox;

// Each private slot is one test run on fresh boxes, and each _data slot feeds its rows to the slot
// of the same name, so every row starts from an empty box.
class RichTextBoxTest : public QObject {
    Q_OBJECT
  private slots:
    // Each row pairs the text handed to SetText with what Text must give back. LF and a lone CR
    // both come back as CR LF. CR LF, empty lines, leading and trailing breaks, tabs, a no-break
    // space and a character outside the BMP come back unchanged.
    void wholeText_data() {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("read");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("CR LF") << "a\r\nb"
                               << "a\r\nb";
        QTest::newRow("LF") << "a\nb"
                            << "a\r\nb";
        QTest::newRow("lone CR") << "a\rb"
                                 << "a\r\nb";
        QTest::newRow("empty line") << "a\r\n\r\nb"
                                    << "a\r\n\r\nb";
        QTest::newRow("trailing break") << "中\r\n"
                                        << "中\r\n";
        QTest::newRow("leading break") << "\r\n中"
                                       << "\r\n中";
        QTest::newRow("tabs and hanzi") << "Zhōng\tGuó\t\r\n中\t国\t"
                                        << "Zhōng\tGuó\t\r\n中\t国\t";
        QTest::newRow("no-break space kept")
            << QString::fromUtf16(u"a\u00A0b") << QString::fromUtf16(u"a\u00A0b");
        QTest::newRow("supplementary hanzi")
            << QString::fromUtf16(u"\U00020000x") << QString::fromUtf16(u"\U00020000x");
    }
    void wholeText() {
        QFETCH(QString, written);
        QFETCH(QString, read);
        RichTextBox box;
        box.SetText(written);
        QCOMPARE(box.Text(), read);
    }

    // Content built on another thread and swapped in reads like SetText's, keeps the box's
    // font and tab stops, and stays editable.
    void preparedText() {
        RichTextBox box;
        box.SetText(QStringLiteral("old"));
        const QFont font = box.font();
        const QTextOption option = box.document()->defaultTextOption();
        const QString text = QStringLiteral("Zhōng\tGuó\t\r\n中\t国\t");
        std::unique_ptr<QTextDocument> content;
        // The lambda writes content by reference, so content is read only after wait has reported
        // that the worker finished. The worker is deleted only after that point.
        QThread* worker =
            QThread::create([&] { content = RichTextBox::PrepareText(text, font, option); });
        worker->start();
        QVERIFY(worker->wait(10000));
        delete worker;
        box.SetPreparedText(std::move(content));
        QCOMPARE(box.Text(), text);
        // The swapped-in document must carry the font and tab stops taken from the box before the
        // swap.
        QCOMPARE(box.document()->defaultFont(), font);
        QCOMPARE(box.tabStopDistance(), option.tabStopDistance());
        // Typing into the swapped-in content proves it is live: "x" lands at position 0, ahead of
        // "Zhōng".
        box.SetSelStart(0);
        box.SetSelText(QStringLiteral("x"));
        QVERIFY(box.Text().startsWith(QStringLiteral("xZhōng")));
        box.SetText(QStringLiteral("again"));
        QCOMPARE(box.Text(), QStringLiteral("again"));
        // Drains the global thread pool before the test returns, so no pool task outlives the box.
        QThreadPool::globalInstance()->waitForDone();
    }

    void typedLineBreaksReadAsCrLf() {
        RichTextBox box;
        QTest::keyClicks(&box, "ab");
        QTest::keyClick(&box, Qt::Key_Return);
        QTest::keyClicks(&box, "c");
        // Shift+Return puts a soft line break into the document rather than a new paragraph. Text
        // must still report it as CR LF.
        QTest::keyClick(&box, Qt::Key_Return, Qt::ShiftModifier);  // soft line break
        QTest::keyClicks(&box, "d");
        QCOMPARE(box.Text(), QStringLiteral("ab\r\nc\r\nd"));
    }

    void selection() {
        RichTextBox box;
        box.SetText(QStringLiteral("abc\r\ndef"));
        QCOMPARE(box.SelText(), QString());

        // Inside the box a line break counts as one position. In "abc\r\ndef", start 2 with length
        // 3 covers c, the break and d, and SelText writes the break out as CR LF, giving "c\r\nd".
        box.SetSelStart(2);
        box.SetSelLength(3);
        QCOMPARE(box.SelText(), QStringLiteral("c\r\nd"));
        // Replacing those three positions with X leaves "ab" + "X" + "ef".
        box.SetSelText(QStringLiteral("X"));
        QCOMPARE(box.Text(), QStringLiteral("abXef"));

        // With no selection the text goes in at the caret.
        box.SetSelStart(0);
        box.SetSelLength(0);
        box.SetSelText(QStringLiteral("1\r\n2"));
        QCOMPARE(box.Text(), QStringLiteral("1\r\n2abXef"));

        // Positions beyond the text are clamped to its end.
        box.SetSelStart(0);
        // A length past the end stops at the end, so the selection is the whole text. A start of
        // 1000 puts the caret after the last character.
        box.SetSelLength(1000);
        QCOMPARE(box.SelText(), box.Text());
        box.SetSelStart(1000);
        box.SetSelText(QStringLiteral("!"));
        QVERIFY(box.Text().endsWith(QLatin1Char('!')));

        // Select all on an empty box.
        RichTextBox empty;
        empty.SetSelStart(0);
        // On an empty box, Text().size() is 0, so both selection ends must stay at 0.
        empty.SetSelLength(empty.Text().size());
        QCOMPARE(empty.SelText(), QString());
        QCOMPARE(empty.textCursor().selectionStart(), 0);
        QCOMPARE(empty.textCursor().selectionEnd(), 0);
    }

    // A paste too long for the window's thread is built into the content on a worker: it
    // replaces the selection like a short one, its line breaks read as CR LF, the caret ends
    // after it, and the box is locked until it has arrived.
    void longPasteReplacesSelection_data() {
        QTest::addColumn<bool>("byClipboard");
        QTest::newRow("Ctrl+V") << true;
        QTest::newRow("menu paste") << false;
    }
    void longPasteReplacesSelection() {
        QFETCH(bool, byClipboard);
        RichTextBox box;
        box.SetText(QStringLiteral("ab\r\ncd"));
        box.SetSelStart(1);
        box.SetSelLength(3);  // b, the line break, c
        // Each block is 100000 characters long. The paste ends with a lone CR, then y, then LF, so
        // all three break forms go through the long-paste path.
        const QString x(100000, QLatin1Char('x'));
        const QString zhong(100000, QChar(0x4E2D));
        const QString pasted = x + QStringLiteral("\r\n") + zhong + QStringLiteral("\ry\n");
        QSignalSpy done(&box, &RichTextBox::PasteDone);
        // The Ctrl+V route through the clipboard and the SetSelText route must both take the
        // worker path.
        if (byClipboard) {
            QGuiApplication::clipboard()->setText(pasted);
            box.paste();
        } else {
            box.SetSelText(pasted);
        }
        // Straight after the call, before the event loop runs, the box already reports Pasting and
        // is disabled. It unlocks only once PasteDone has fired.
        QVERIFY(box.Pasting());
        QVERIFY(!box.isEnabled());
        QVERIFY(done.wait(30000));
        QVERIFY(!box.Pasting());
        QVERIFY(box.isEnabled());
        const QString expected =
            QStringLiteral("a") + x + QStringLiteral("\r\n") + zhong + QStringLiteral("\r\ny\r\nd");
        QVERIFY(box.Text() == expected);
        // The caret sits just past the paste, with each break counted once: a (1), x (100000),
        // break (1), hanzi (100000), break (1), y (1), break (1).
        QCOMPARE(box.textCursor().position(), 1 + 100000 + 1 + 100000 + 1 + 1 + 1);
        QVERIFY(!box.textCursor().hasSelection());
    }

    void loadFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const QString sample = QStringLiteral("中华 Zhōng\r\n第二行");
        QTest::newRow("UTF-8") << sample.toUtf8() << sample;
        // The UTF-8 byte order mark must be dropped, not read as text.
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + sample.toUtf8() << sample;
        QByteArray utf16("\xFF\xFE");
        utf16.append(reinterpret_cast<const char*>(sample.utf16()), sample.size() * 2);
        QTest::newRow("UTF-16LE with BOM") << utf16 << sample;
        const auto gbk = quillet::EncodeCp936(u"中华 Zhōng\r\n第二行");
        QVERIFY(gbk.has_value());
        // Bytes encoded in code page 936 must also be recognised on loading and read back as the
        // same sample text.
        QTest::newRow("GBK") << QByteArray::fromStdString(*gbk) << sample;
        QTest::newRow("LF only") << QByteArray("a\nb") << QStringLiteral("a\r\nb");
        // An empty file replaces "old content" with empty text.
        QTest::newRow("empty file") << QByteArray() << QString();
    }
    void loadFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("in.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        RichTextBox box;
        box.SetText(QStringLiteral("old content"));
        // LoadFile returns an optional message. An empty optional means success; on failure the
        // message becomes the failure text.
        const auto error = box.LoadFile(path);
        QVERIFY2(!error, error ? qPrintable(*error) : "");
        QCOMPARE(box.Text(), text);
    }

    void loadFileFailureKeepsContent() {
        QTemporaryDir dir;
        RichTextBox box;
        box.SetText(QStringLiteral("keep"));
        // A missing file and bytes that cannot be decoded both return a message and leave the
        // earlier text in place.
        QVERIFY(box.LoadFile(dir.filePath(QStringLiteral("missing.txt"))).has_value());
        QCOMPARE(box.Text(), QStringLiteral("keep"));

        const QString path = dir.filePath(QStringLiteral("bad.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\x81\x20\x81\x20");  // neither UTF-8 nor GBK
        file.close();
        QVERIFY(box.LoadFile(path).has_value());
        QCOMPARE(box.Text(), QStringLiteral("keep"));
    }

    void saveFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            // The file already holds 1000 bytes, so the checks below show that SaveFile replaces
            // the content rather than writing over the start of it.
            old.write(QByteArray(1000, 'x'));
        }
        RichTextBox box;
        box.SetText(QStringLiteral("Zhōng\n中"));
        QVERIFY(!box.SaveFile(path).has_value());
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // Saved text is UTF-8 behind a byte order mark, with LF written out as CR LF.
        QCOMPARE(saved.readAll(), "\xEF\xBB\xBF" + QStringLiteral("Zhōng\r\n中").toUtf8());

        RichTextBox empty;
        QVERIFY(!empty.SaveFile(path).has_value());
        // An empty box leaves a zero-byte file, with no byte order mark.
        QCOMPARE(QFileInfo(path).size(), 0);

        // A path inside folders that do not exist gives an error message.
        QVERIFY(box.SaveFile(dir.filePath(QStringLiteral("no/such/folder/x.txt"))).has_value());
    }

    void mouseUp() {
        RichTextBox box;
        box.resize(300, 100);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QSignalSpy spy(&box, &RichTextBox::MouseUp);

        const QPoint at(10, 20);
        // The click goes to the viewport. MouseUp must carry the button, the modifiers, and the
        // point mapped from the viewport into the box's own coordinates.
        QTest::mouseClick(box.viewport(), Qt::RightButton, Qt::ShiftModifier, at);
        QCOMPARE(spy.count(), 1);
        const QPoint inBox = box.viewport()->mapTo(&box, at);
        QCOMPARE(spy[0][0].value<Qt::MouseButton>(), Qt::RightButton);
        QCOMPARE(spy[0][1].value<Qt::KeyboardModifiers>(),
                 Qt::KeyboardModifiers(Qt::ShiftModifier));
        QCOMPARE(spy[0][2].toPoint(), inBox);

        QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy[1][0].value<Qt::MouseButton>(), Qt::LeftButton);

        // A disabled box raises no mouse events.
        box.SetEnabled(false);
        QTest::mouseClick(box.viewport(), Qt::RightButton, {}, at);
        // The count stays at 2, so the disabled box sent no signal for this click.
        QCOMPARE(spy.count(), 2);
    }
};

QTEST_MAIN(RichTextBoxTest)
#include "tst_richtextbox.moc"
