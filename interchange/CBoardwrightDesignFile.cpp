/*
 * Loads a design file into memory and converts it into a board document, telling the user about
 * failures. Load reads the bytes and LoadBytes parses them as two archives, the second beginning
 * where the first stopped; Reading turns an exception into a BoardwrightLoadError through ErrorOf,
 * and ReportLoadError words it. ImportIntoDocument works on what a successful load left: it
 * converts m_objects, checks the results against the limits, and only then changes the document.
 * What m_referenced owns must stay alive while m_objects is in use, since references lead there.
 */
#include "interchange/CBoardwrightDesignFile.h"

#include "document/CTavopcbDoc.h"
#include "document/IDocumentUi.h"
#include "interchange/CBoardConversion.h"
#include "model/CCoordinateCheck.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPad.h"
#include "platform/CUiServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <new>

using namespace boardwright;

namespace {

constexpr int kMaxPathLength = 260;
// Holes and Top Overlay; Top and Bottom; Bottom alone; what a free through-hole pad needs.
constexpr std::uint32_t kStartLayers = 0x9;
constexpr std::uint32_t kTopAndBottom = 0x6;
constexpr std::uint32_t kBottomLayer = 0x4;
// Bits 0 to 2 are Holes, Top and Bottom; bits 21 and 22 are added to them.
constexpr std::uint32_t kFreePadLayers = 0x600007;
// The board of a design that converts to nothing (micrometres).
constexpr CRect kEmptyBoard = {5000, 5000, 105000, 55000};

// Components nest no deeper than kMaxNesting.
void CheckNesting(const std::vector<std::unique_ptr<CDrawObject>>& objects, int depth)
{
    for (const auto& pObject : objects) {
        const auto* pComponent = dynamic_cast<const CComponent*>(pObject.get());
        if (!pComponent)
            continue;
        // depth counts the enclosing components, 0 at the top level, so a component at depth
        // kMaxNesting is the first one refused. With a limit of 3, depths 0 to 2 would pass.
        // Testing before the call also bounds this recursion.
        if (depth >= kMaxNesting)
            CArchive::ThrowError(CArchiveException::generic, "components nested too deep");
        CheckNesting(pComponent->m_children, depth + 1);
    }
}

bool IsSurfaceMountPad(const cPCBObject& object)
{
    return object.ClassType() == cPCBObject::kTypePad &&
           static_cast<const cPad&>(object).GetPadKind() == cPad::kSurfaceMount;
}

std::uint32_t LayerBit(const cPCBObject& object)
{
    const std::int32_t layer = object.GetLayer();
    // Shifting by a negative amount or by 32 and more is undefined, so a layer outside 0..31 adds
    // no bit.
    return layer >= 0 && layer < 32 ? 1u << layer : 0;
}

// A footprint is judged by its children, and its through-hole pads add nothing, while a free one
// brings kFreePadLayers. A footprint made only of such pads therefore yields 0, and
// ImportIntoDocument has to supply a copper layer.
std::uint32_t LayersOf(const cPCBObject& object)
{
    if (object.ClassType() == cPCBObject::kTypeFootPrint) {
        std::uint32_t mask = 0;
        for (const auto& pChild : static_cast<const cFootPrint&>(object).GetChildren()) {
            if (IsSurfaceMountPad(*pChild))
                mask |= LayerBit(*pChild);
            else if (pChild->ClassType() != cPCBObject::kTypePad)
                mask |= pChild->GetLayerMask();
        }
        return mask;
    }
    if (object.ClassType() == cPCBObject::kTypePad)
        return IsSurfaceMountPad(object) ? LayerBit(object) : kFreePadLayers;
    return object.GetLayerMask();
}

// Plain minimum and maximum, with no exception for empty boxes: (0, 0, 10, 10) and the zero-width
// (20, 5, 20, 8) give (0, 0, 20, 10). Both boxes must be normalized.
CRect Union(const CRect& a, const CRect& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

} // namespace

QString ReportLoadError(const QString& path, const BoardwrightLoadError& error, bool saving,
                        const QString& defaultText)
{
    // Remains the message for each case without wording of its own: memory, a generic archive
    // error or otherFile.
    QString text = defaultText;
    switch (error.kind) {
    case BoardwrightLoadError::user:
        return QString();
    case BoardwrightLoadError::memory:
        break;
    case BoardwrightLoadError::archive:
        if (error.cause == CArchiveException::endOfFile ||
            error.cause == CArchiveException::badIndex ||
            error.cause == CArchiveException::badClass ||
            error.cause == CArchiveException::badSchema)
            text = QStringLiteral("Unexpected file format.");
        break;
    case BoardwrightLoadError::file:
        switch (error.fileCause) {
        case BoardwrightLoadError::fileNotFound:
            text = QStringLiteral("%1\nCannot find this file.\nPlease verify that the correct "
                                  "path and file name are given.");
            break;
        case BoardwrightLoadError::accessDenied:
            text = saving ? QStringLiteral("Unable to write to %1, it is read-only or opened by "
                                           "someone else.")
                          : QStringLiteral("Unable to read from %1, it is opened by someone "
                                           "else.");
            break;
        case BoardwrightLoadError::diskFull:
            text = QStringLiteral("Destination disk drive is full.");
            break;
        case BoardwrightLoadError::otherFile:
            break;
        }
        break;
    }
    // Done before the reason is added, so a "%1" inside the reason stays as it is.
    text.replace(QStringLiteral("%1"), path.left(kMaxPathLength));
    // arg with two strings fills both places in one pass, so a "%2" within the path is not taken
    // for a placeholder.
    if (!error.reason.isEmpty())
        text += QStringLiteral("\n%1\n%2").arg(QDir::toNativeSeparators(path), error.reason);
    GetUiServices().MessageBox(text, MsgButtons::Ok, MsgIcon::Warning);
    return text;
}

bool CBoardwrightDesignFile::ReadFile(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        BoardwrightLoadError error;
        error.kind = BoardwrightLoadError::file;
        const QFileInfo info(path);
        // The cause is worked out from the path after the failure. Existence is tested first,
        // because a missing file is not readable either.
        error.fileCause = !info.exists()       ? BoardwrightLoadError::fileNotFound
                          : !info.isReadable() ? BoardwrightLoadError::accessDenied
                                               : BoardwrightLoadError::otherFile;
        // The messages of a missing or locked file name it already.
        if (error.fileCause == BoardwrightLoadError::otherFile)
            error.reason = file.errorString();
        ReportLoadError(path, error, false, QStringLiteral("Failed to open document."));
        return false;
    }
    bytes = file.readAll();
    // readAll has no failure result of its own, so only error() tells a broken read from a short
    // or empty file. fileCause stays otherFile, which keeps the text "File error".
    if (file.error() != QFileDevice::NoError) {
        BoardwrightLoadError error;
        error.kind = BoardwrightLoadError::file;
        error.reason = file.errorString();
        ReportLoadError(path, error, false, QStringLiteral("File error"));
        return false;
    }
    return true;
}

BoardwrightLoadError CBoardwrightDesignFile::ErrorOf(std::exception_ptr e, const CArchive* pArchive,
                                                     qsizetype offset, qsizetype fileSize)
{
    BoardwrightLoadError error;
    // Without an archive the reason stays empty, and ReportLoadError then adds no further lines.
    const auto where = [&](const std::exception& ex) {
        if (pArchive)
            error.reason = pArchive->WhereReadingStopped(ex, offset, fileSize);
    };
    try {
        // Rethrown to sort it by type. The std::exception handler must come after the two specific
        // ones, whose types derive from it; placed earlier, it would swallow their kind and cause.
        std::rethrow_exception(e);
    } catch (const CArchiveException& ex) {
        error.kind = BoardwrightLoadError::archive;
        error.cause = ex.m_cause;
        where(ex);
    } catch (const std::bad_alloc& ex) {
        error.kind = BoardwrightLoadError::memory;
        where(ex);
    } catch (const std::exception& ex) {
        error.kind = BoardwrightLoadError::archive;
        where(ex);
    } catch (...) {
        error.kind = BoardwrightLoadError::archive;
    }
    return error;
}

static QString DefaultTextOf(const BoardwrightLoadError& error)
{
    return error.kind == BoardwrightLoadError::memory ? QStringLiteral("Out of memory")
                                                      : QStringLiteral("Failed to open document.");
}

void CBoardwrightDesignFile::ReadObjects(CArchive& ar)
{
    ar.SetClassTable(BoardwrightClasses());
    m_objects = ReadOwnedList<CDrawObject>(ar);
    CheckNesting(m_objects, 0);
    // Must follow the reading of the list: what the list has taken is claimed by then, and only
    // the remainder goes to m_referenced.
    m_referenced = ar.ClaimUnclaimed(CObject::ThisClass());
}

void CBoardwrightDesignFile::SerializeTrailer(CArchive& ar)
{
    // The trailer may end anywhere: what is not there keeps its value.
    try {
        std::uint16_t version = 0;
        ar >> version;
        m_originX = ReadLength(ar);
        m_originY = ReadLength(ar);
    } catch (const CArchiveException& e) {
        // Only running out of bytes is accepted; any other cause travels on to Reading and fails
        // the load.
        if (e.m_cause != CArchiveException::endOfFile)
            throw;
    }
}

bool CBoardwrightDesignFile::Load(const QString& path)
{
    QByteArray bytes;
    return ReadFile(path, bytes) && LoadBytes(bytes, path);
}

bool CBoardwrightDesignFile::LoadBytes(const QByteArray& bytes, const QString& path)
{
    // Emptied before parsing, so a failed load does not bring the earlier design back.
    DeleteContents();
    BoardwrightLoadError error;
    bool read = false;
    try {
        // Lives only inside the try block, so it has ended before ReportLoadError opens its
        // message box.
        CWaitCursor wait;
        CArchive objects(bytes);
        if (Reading(objects, 0, bytes.size(), error, [&](CArchive& ar) { ReadObjects(ar); })) {
            const qsizetype offset = objects.Position();
            // The nets get an archive of their own over the remaining bytes, which needs its class
            // table set again. Its positions start at 0, so offset goes along to let an error name
            // the place in the whole file.
            CArchive nets(bytes.mid(offset));
            nets.SetClassTable(BoardwrightClasses());
            read = Reading(nets, offset, bytes.size(), error, [&](CArchive& ar) {
                m_nets = ReadOwnedList<CNet>(ar);
                SerializeTrailer(ar);
            });
        }
    } catch (...) {
        // Catches what is thrown outside Reading, for instance while copying the bytes for the
        // second archive. No archive is passed, so the message gives no place.
        error = ErrorOf(std::current_exception());
    }
    if (!read) {
        ReportLoadError(path, error, false, DefaultTextOf(error));
        return false;
    }
    // Changed only after both archives were read; ImportIntoDocument names this path in its
    // messages.
    m_path = path;
    return true;
}

void CBoardwrightDesignFile::DeleteContents()
{
    // Goes before m_referenced, so that the objects holding references are gone before what they
    // refer to.
    m_objects.clear();
    m_nets.clear();
    m_referenced.clear();
}

ConvertedObjects CBoardwrightDesignFile::ConvertAll()
{
    ConvertedObjects out;
    for (const auto& pObject : m_objects)
        pObject->Convert(out);
    return out;
}

bool CBoardwrightDesignFile::ImportIntoDocument(CTavopcbDoc& doc)
{
    ConvertedObjects converted = ConvertAll();
    // Objects reaching far past the board (far coordinates, long texts in tall fonts, a
    // footprint origin far from its pads) and a design origin far outside it are refused as a
    // length out of range is: the board would save but not open again.
    const CPoint origin{ToMicrons(m_originX), ToMicrons(m_originY)};
    // The origin is tested as a box of zero size. Everything is checked before the first change to
    // doc, which is why a refusal leaves it empty.
    const bool within =
        CBoardConversion::WithinObjectLimits({origin.x, origin.y, origin.x, origin.y}) &&
        std::all_of(converted.objects.begin(), converted.objects.end(), [](const auto& pObject) {
            return CBoardConversion::WithinObjectLimits(pObject->GetBoundingRect()) &&
                   CCoordinateCheck::InRange(*pObject);
        });
    if (!within) {
        BoardwrightLoadError error;
        // kind and cause keep their defaults, so the user sees "Failed to open document." followed
        // by the path and this reason.
        error.reason = QStringLiteral("Objects or the origin lie past the board's limits.");
        ReportLoadError(m_path, error, false, DefaultTextOf(error));
        return false;
    }
    CRect board = kEmptyBoard;
    std::uint32_t layers = kStartLayers;
    for (std::size_t i = 0; i < converted.objects.size(); ++i) {
        const cPCBObject& object = *converted.objects[i];
        const CRect r = object.GetBoundingRect().Normalized();
        // The first box replaces kEmptyBoard instead of joining it; otherwise a lone part at
        // 200000 would give a board stretching back to 5000.
        board = i == 0 ? r : Union(board, r);
        layers |= LayersOf(object);
    }
    // With nothing but a footprint of through-hole pads, layers is still 0x9 here and becomes 0xD.
    if (!(layers & kTopAndBottom))
        layers |= kBottomLayer;
    // Moves the objects out, so the loop over them had to come first. skippedLayers is a separate
    // member and can still be read below.
    doc.AddObjects(std::move(converted.objects), CTavopcbDoc::kSetDocument);
    doc.SetBoardRect(board);
    doc.SetEnabledLayers(layers);
    doc.SetOrigin(origin.x, origin.y, false);
    for (const auto& pNet : m_nets) {
        auto pBoardNet = std::make_unique<cNet>();
        pBoardNet->m_name = QString::fromLatin1(pNet->m_name);
        // A pin goes by its name, or by its number in decimal when the name is empty: number 7
        // becomes "7".
        for (const auto& pConnection : pNet->m_connections)
            pBoardNet->AddConnection(QString::fromLatin1(pConnection->m_component),
                                     pConnection->m_pinName.isEmpty()
                                         ? QString::asprintf("%d", pConnection->m_pinNumber)
                                         : QString::fromLatin1(pConnection->m_pinName));
        doc.AddNet(std::move(pBoardNet));
    }
    doc.RelinkNets();
    doc.BuildComponentList();
    // As an opened board: the pads now in nets resolve them, so the board saves as it reopens.
    doc.ResolveNets();
    // Skipped objects are no failure: the result stays true, and the count is shown only when
    // there is a document UI.
    if (converted.skippedLayers > 0)
        if (IDocumentUi* pUi = GetDocumentUi())
            pUi->OutputMessage(
                QStringLiteral("%1: %2 objects on layers without a Tavo PCB layer were skipped\n")
                    .arg(m_path)
                    .arg(converted.skippedLayers));
    return true;
}
