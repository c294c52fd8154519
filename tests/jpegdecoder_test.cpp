/*
 * Checks the JPEG decoder against an embedded picture, damaged copies of it, random noise and a
 * freshly written progressive image. Qt Test runs each private slot as a test and feeds the
 * damaged inputs in as table rows. Good input must give a picture with the right size and flags,
 * bad input an empty optional. The help picture is not decoded here; its PNG header bytes are read
 * directly.
 */
#include "ui/jpegdecoder.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTest>

class JpegDecoderTest : public QObject {
    Q_OBJECT

private slots:
    void aboutPictureIsABaselineRgbJpeg();
    void helpPictureIsRgb();
    void damagedDataFails_data();
    void damagedDataFails();
    void progressiveIsReported();
    void everyTruncationFails();

private:
    static QByteArray resource(const char *path);
};

QByteArray JpegDecoderTest::resource(const char *path)
{
    QFile file(QString::fromLatin1(path));
    // Aborts the whole run, because an empty array returned here would let the tests that expect
    // decoding to fail pass without testing anything.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing resource %s", path);
    return file.readAll();
}

void JpegDecoderTest::aboutPictureIsABaselineRgbJpeg()
{
    const std::optional<ui::DecodedJpeg> jpeg = ui::decodeJpeg(resource(":/pictures/about.jpg"));
    QVERIFY(jpeg.has_value());
    QCOMPARE(jpeg->image.size(), QSize(705, 561));
    QCOMPARE(jpeg->components, 3);
    QVERIFY(!jpeg->progressive);
    QCOMPARE(jpeg->image.format(), QImage::Format_RGB888);
}

void JpegDecoderTest::helpPictureIsRgb()
{
    const QByteArray png = resource(":/pictures/help.png");
    // The PNG header: width, height, bit depth 8 and colour type 2 (RGB, no alpha).
    QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
    // The chunk type sits at offset 12, after the 8-byte signature and the 4-byte chunk length.
    QCOMPARE(png.mid(12, 4), QByteArray("IHDR"));
    // Without the unsigned cast, a byte such as 0xD2 could be negative and its sign bits would
    // spoil the OR below.
    const auto byte = [&](int at) { return static_cast<unsigned char>(png.at(at)); };
    // Big-endian: the low bytes 0x02 and 0xD2 give 2 * 256 + 210 = 722.
    QCOMPARE((byte(16) << 24) | (byte(17) << 16) | (byte(18) << 8) | byte(19), 722);
    QCOMPARE((byte(20) << 24) | (byte(21) << 16) | (byte(22) << 8) | byte(23), 550);
    QCOMPARE(byte(24), 8);
    QCOMPARE(byte(25), 2);
}

void JpegDecoderTest::damagedDataFails_data()
{
    QTest::addColumn<QByteArray>("data");
    const QByteArray good = resource(":/pictures/about.jpg");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one byte") << QByteArray(1, '\xFF');
    QTest::newRow("start marker only") << QByteArray("\xFF\xD8");
    QTest::newRow("truncated to half") << good.left(good.size() / 2);
    QTest::newRow("header only") << good.left(600);
    QTest::newRow("without end marker") << good.left(good.size() - 2);

    QByteArray corrupted = good;
    // XOR with a nonzero value is certain to change the byte, whatever it was.
    corrupted[corrupted.size() / 2] = static_cast<char>(corrupted.at(corrupted.size() / 2) ^ 0x5A);
    QTest::newRow("one corrupted byte in the middle") << corrupted;

    QByteArray marker = good;
    marker[marker.size() / 2] = '\xFF';
    marker[marker.size() / 2 + 1] = '\xD9';
    QTest::newRow("end marker in the middle") << marker;

    QByteArray huge = good;
    // From the marker, two bytes of marker, two of length and one of precision put the height at
    // offsets 5 and 6.
    const qsizetype sof = huge.indexOf("\xFF\xC0");
    huge[sof + 5] = '\xFF'; // height 65535+
    huge[sof + 6] = '\xFF';
    QTest::newRow("enormous dimensions") << huge;

    // The fixed seed gives the same noise on every run, so a failing row can be repeated.
    QRandomGenerator random(20261215);
    for (int i = 0; i < 4; ++i) {
        // Sizes run 4096, 8192, 16384, 32768, all multiples of 4, so filling whole 32-bit words
        // leaves no byte uninitialized.
        QByteArray noise(4096 << i, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
        QTest::newRow(qPrintable(QStringLiteral("random %1").arg(i))) << noise;
        // The row above keeps its own bytes, since writing here detaches the shared array.
        noise[0] = '\xFF';
        noise[1] = '\xD8';
        QTest::newRow(qPrintable(QStringLiteral("random after a start marker %1").arg(i)))
            << noise;
    }
}

void JpegDecoderTest::damagedDataFails()
{
    QFETCH(QByteArray, data);
    QVERIFY(!ui::decodeJpeg(data).has_value());
}

void JpegDecoderTest::progressiveIsReported()
{
    // A progressive copy of a small picture, written by Qt's own JPEG writer.
    QImage image(32, 16, QImage::Format_RGB888);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    // A failed write skips the test rather than failing it, as the JPEG plugin is optional.
    if (!writer.write(image))
        QSKIP("Qt has no JPEG writer here");
    const std::optional<ui::DecodedJpeg> jpeg = ui::decodeJpeg(bytes);
    QVERIFY(jpeg.has_value());
    QVERIFY(jpeg->progressive);
    QCOMPARE(jpeg->image.size(), QSize(32, 16));
}

void JpegDecoderTest::everyTruncationFails()
{
    // Cut at every 97th byte: never a picture, never a read past the end
    // (the sanitizer build checks the latter).
    const QByteArray good = resource(":/pictures/about.jpg");
    // The bound keeps at least the last two bytes out of every cut; length 0 is tried too.
    for (qsizetype length = 0; length < good.size() - 1; length += 97) {
        QByteArray cut(good.constData(), length); // an exact-size copy
        QVERIFY2(!ui::decodeJpeg(cut).has_value(), qPrintable(QString::number(length)));
    }
}

QTEST_MAIN(JpegDecoderTest)
#include "jpegdecoder_test.moc"
