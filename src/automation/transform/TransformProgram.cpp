/*
 * Keeps an ordered list of owned steps and turns it into XML text and back. Loading goes from
 * LoadFromFile through LoadFromXml and readScript to parameterText: the bytes are parsed once just
 * to find errors, then again to build the steps, so the inner readers rely on well-formed input.
 * Each step reads and writes its own parameters, while the code here supplies the elements around
 * them. Both loads clear the list first, so a load that fails leaves no old steps behind.
 */
#include "automation/transform/TransformProgram.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <QFile>
#include <QXmlStreamReader>

namespace vt {

namespace {

const QString kRoot = QStringLiteral("DATA");
const QString kScript = QStringLiteral("TransformScript");

bool sameName(QStringView aName, const QString &aExpected)
{
    return aName.compare(aExpected, Qt::CaseInsensitive) == 0;
}

QString entityText(QStringView aName)
{
    if (aName == u"lt")
        return QStringLiteral("<");
    if (aName == u"gt")
        return QStringLiteral(">");
    if (aName == u"amp")
        return QStringLiteral("&");
    if (aName == u"apos")
        return QStringLiteral("'");
    if (aName == u"quot")
        return QStringLiteral("\"");
    // An entity other than these five yields its bare name, without ampersand and semicolon.
    return aName.toString();
}

// The text of the parameter element the reader stands on, up to its end;
// every LF of it becomes CR LF.
QString parameterText(QXmlStreamReader &aReader)
{
    QString text;
    // A nested element is skipped together with its end tag, so the first EndElement seen here is
    // the parameter's own. The loop ends on that tag alone and so relies on LoadFromXml having
    // checked the whole text.
    while (aReader.readNext() != QXmlStreamReader::EndElement) {
        switch (aReader.tokenType()) {
        case QXmlStreamReader::Characters: text += aReader.text(); break;
        case QXmlStreamReader::EntityReference: text += entityText(aReader.name()); break;
        case QXmlStreamReader::StartElement: aReader.skipCurrentElement(); break;
        default: break;
        }
    }
    // XML parsers hand a CR LF over as a single LF; this restores the pair.
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

void readScript(QXmlStreamReader &aReader, TTransformProgram &aProgram)
{
    while (aReader.readNextStartElement()) {
        const TFeature kind = FeatureByElementName(aReader.name().toString());
        if (kind == fNone) {
            aReader.skipCurrentElement();
            continue;
        }
        std::unique_ptr<TBaseTransformFeature> feature = CreateTransformFeature(kind);
        while (aReader.readNextStartElement()) {
            // Copied before parameterText moves the reader off the start tag.
            const QString name = aReader.name().toString();
            feature->ReadXMLProperty(name, parameterText(aReader));
        }
        // Added once its parameters are read: an exception from one of them frees this step and
        // leaves the earlier ones in the script.
        aProgram.Add(std::move(feature));
    }
}

} // namespace

void TTransformProgram::Add(std::unique_ptr<TBaseTransformFeature> aFeature)
{
    fFeatures.push_back(std::move(aFeature));
}

void TTransformProgram::Remove(const TBaseTransformFeature *aFeature)
{
    for (auto it = fFeatures.begin(); it != fFeatures.end(); ++it)
        if (it->get() == aFeature) {
            // This frees the step and invalidates the iterator, so the search must end here.
            fFeatures.erase(it);
            return;
        }
}

void TTransformProgram::Move(int aCurIndex, int aNewIndex)
{
    // Both calls serve as range checks, made before anything is taken out, so a bad index leaves
    // the order unchanged.
    Get(aCurIndex);
    Get(aNewIndex);
    std::unique_ptr<TBaseTransformFeature> moved = std::move(fFeatures[std::size_t(aCurIndex)]);
    fFeatures.erase(fFeatures.begin() + aCurIndex);
    // aNewIndex counts in the list without the moved step. With A B C D, Move(0, 2) leaves B C D
    // and inserts A at 2, giving B C A D; Move(0, 3) inserts at the end.
    fFeatures.insert(fFeatures.begin() + aNewIndex, std::move(moved));
}

TBaseTransformFeature &TTransformProgram::Get(int aIndex) const
{
    if (aIndex < 0 || aIndex >= Count())
        throw EArgumentOutOfRangeException(QStringLiteral("List index out of bounds (%1)").arg(aIndex));
    return *fFeatures[std::size_t(aIndex)];
}

QString TTransformProgram::ToXml() const
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<%1>\r\n  <%2>\r\n").arg(kRoot, kScript);
    for (const auto &feature : fFeatures) {
        text += QStringLiteral("    <%1>\r\n").arg(feature->GetName());
        feature->AddToXMLString(text);
        text += QStringLiteral("    </%1>\r\n").arg(feature->GetName());
    }
    text += QStringLiteral("  </%1>\r\n</%2>\r\n").arg(kScript, kRoot);
    return text;
}

void TTransformProgram::LoadFromXml(const QByteArray &aData)
{
    Clear();
    // A malformed file is refused before any step is read.
    QXmlStreamReader check(aData);
    // atEnd also turns true on an error, so malformed text ends the loop too.
    while (!check.atEnd())
        check.readNext();
    if (check.hasError())
        throw Exception(QStringLiteral("%1 (line %2, column %3)")
                            .arg(check.errorString())
                            .arg(check.lineNumber())
                            .arg(check.columnNumber()));
    QXmlStreamReader reader(aData);
    // Well-formed XML with another root leaves the script empty and raises nothing.
    if (!reader.readNextStartElement() || !sameName(reader.name(), kRoot))
        return;
    while (reader.readNextStartElement()) {
        // Steps of several script elements are appended in file order.
        if (sameName(reader.name(), kScript))
            readScript(reader, *this);
        else
            reader.skipCurrentElement();
    }
}

void TTransformProgram::LoadFromFile(const QString &aFileName)
{
    Clear();
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(aFileName, file.errorString()));
    LoadFromXml(file.readAll());
}

void TTransformProgram::SaveToFile(const QString &aFileName) const
{
    QFile file(aFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(aFileName, file.errorString()));
    const QByteArray data = QByteArray("\xEF\xBB\xBF") + ToXml().toUtf8();
    // QFile buffers its writes, so a full disk may show up no earlier than the flush.
    if (file.write(data) != data.size() || !file.flush())
        throw Exception(QStringLiteral("Cannot write file \"%1\". %2").arg(aFileName, file.errorString()));
}

} // namespace vt
