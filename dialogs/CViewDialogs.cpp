/*
 * Opens the board view's dialogs and carries values between them and the caller's request objects.
 * A typical method copies the request into the dialog, initialises it, shows it through one of the
 * replaceable runners, and copies the fields back only when the result is Accepted. On cancel such
 * a method returns false with the caller's data unwritten. The dialogs are local objects parented
 * to the view's window, so they last for one call. Library search, library description, folders
 * and the rule check progress depart from this pattern.
 */
#include "dialogs/CViewDialogs.h"

#include "dialogs/CCamExportSheet.h"
#include "dialogs/CDlgArrayPaste.h"
#include "dialogs/CDlgCurrentVia.h"
#include "dialogs/CDlgDRCProgress.h"
#include "dialogs/CDlgFindComponent.h"
#include "dialogs/CDlgKeys.h"
#include "dialogs/CDlgLibraryDescription.h"
#include "dialogs/CDlgLibraryItemProps.h"
#include "dialogs/CDlgRenumberPads.h"
#include "dialogs/CDlgReportOptions.h"
#include "dialogs/CDlgRotate.h"
#include "dialogs/CDlgSearchLibraries.h"
#include "dialogs/CDlgSelectNets.h"
#include "dialogs/CDlgTools.h"
#include "dialogs/CDlgTrack.h"
#include "dialogs/CDlgTrackWidth.h"
#include "dialogs/CPageAppOptions.h"
#include "dialogs/CPrintOptionsSheet.h"
#include "document/CTavopcbDoc.h"
#include "interchange/CPlacementReport.h"
#include "model/CAppSettings.h"
#include "model/DisplayUnits.h"
#include "view/AppOptionsValues.h"
#include "view/CTavopcbView.h"
#include "view/PadRenumbering.h"

CViewDialogs::CViewDialogs()
    : m_run([](CPropertySheet& sheet) { return sheet.exec(); }),
      m_runDialog([](QDialog& dlg) { return dlg.exec(); }),
      m_runFolders([](CDlgFolders& dlg) { return dlg.exec(); }),
      m_runDRCProgress([](CDlgDRCProgress& dlg) { dlg.RunModalLoop(); })
{
}

bool CViewDialogs::RunLibraryItem(CTavopcbView& view, LibraryItemRequest& request)
{
    CDlgLibraryItemProps dlg(view.window());
    dlg.m_objects = request.objects;
    dlg.m_pTarget = request.pTarget;
    dlg.m_flags = 0;
    // The objects and target must be in place before the dialog is initialised.
    dlg.InitDialog();
    if (m_runDialog(dlg) != QDialog::Accepted)
        return false;
    request.name = dlg.m_name;
    request.description = dlg.m_description;
    request.type = dlg.m_type;
    request.replacesExisting = dlg.ReplacesExisting();
    return true;
}

bool CViewDialogs::RunLibraryDescription(CTavopcbView& view, CLibraryFile& library)
{
    (void)view;
    // This goes straight to the static function and uses none of the runners, so replacing them
    // has no effect here.
    return CDlgLibraryDescription::EditDescription(library);
}

bool CViewDialogs::RunLibrarySearch(CTavopcbView& view, std::vector<LibrarySearchResult>& results)
{
    // The lambda captures this, which is sound because the dialog holding it is gone before the
    // method returns.
    CDlgSearchLibraries dlg([this](const QString& text) { return ExpandPathMacros(text); },
                            view.window());
    // The exit code is ignored: success means that the result list is not empty. The caller's
    // earlier results are replaced either way, even by an empty list.
    m_runDialog(dlg);
    results = dlg.m_results;
    return !results.empty();
}

void CViewDialogs::RunLibraryFolders(CTavopcbView& view)
{
    if (!m_pFoldersHost)
        return;
    CDlgFolders dlg(*m_pFoldersHost, view.window());
    m_runFolders(dlg);
}

CViewDialogs::~CViewDialogs() = default;

bool CViewDialogs::RunPrintOptions(CTavopcbView& view)
{
    // A reference to the application's own settings, so Apply below changes them for the whole
    // program; that is why it waits for OK.
    CPrintSettings& settings = GetSettings().m_printSettings;
    const CTavopcbDoc* pDoc = view.GetDocument();
    CPrintOptionsSheet sheet(view.window());
    // Without a document the sheet gets an empty layer mask.
    sheet.Fill(settings, pDoc ? pDoc->GetEnabledLayers() : 0);
    if (m_run(sheet.Sheet()) != QDialog::Accepted)
        return false;
    sheet.Apply(settings);
    // Saved after Apply, so the file receives the new choices.
    settings.Save();
    return true;
}

bool CViewDialogs::RunRotateAngle(CTavopcbView& view, double& degrees, bool& clockwise)
{
    CDlgRotate dlg(view.window());
    // The angle is narrowed to float on the way in, so an accepted angle may differ slightly from
    // the caller's double even when the user changed nothing. Do not compare the two for equality.
    dlg.m_angle = float(degrees);
    dlg.m_direction = clockwise ? CDlgRotate::kClockwise : CDlgRotate::kAntiClockwise;
    dlg.Load();
    if (m_runDialog(dlg) != QDialog::Accepted)
        return false;
    degrees = dlg.m_angle;
    clockwise = dlg.m_direction == CDlgRotate::kClockwise;
    return true;
}

bool CViewDialogs::RunArrayPaste(CTavopcbView& view, CArrayPasteParams& params)
{
    const CSnapGrid& grid = view.GetSnapGrid();
    CDlgArrayPaste dlg(view.window());
    // Nothing is read from params: the dialog starts from the display units and the snap grid, and
    // params is purely an output.
    dlg.m_units = CurrentDisplayUnits();
    // Ten grid steps: a spacing that lands the copies on the grid.
    dlg.m_gridSpacingX = grid.GetSpacingX() * 10.0;
    dlg.m_gridSpacingY = grid.GetSpacingY() * 10.0;
    // The grid has units of its own, which may differ from the display units, so they travel with
    // the spacings. A grid step of 0.5 is handed over as 5 in these units.
    dlg.m_gridUnits = grid.GetUnits();
    dlg.Load();
    if (m_runDialog(dlg) != QDialog::Accepted)
        return false;
    params.radial = dlg.m_arrangement == CDlgArrayPaste::kRadial;
    params.rotateObjects = dlg.m_rotateObjects != 0;
    params.autoIncrement = dlg.m_autoIncrement != 0;
    params.count1 = dlg.m_count1;
    params.count2 = dlg.m_count2;
    params.startAngle = dlg.m_startAngle;
    params.spacing1 = dlg.m_spacing1;
    params.spacing2 = dlg.m_spacing2;
    params.units = dlg.m_units;
    return true;
}

bool CViewDialogs::RunCamExport(CTavopcbView& view, CCamExportRequest& request)
{
    CCamExportSheet sheet(view.window());
    sheet.Fill(request);
    if (m_run(sheet.Sheet()) != QDialog::Accepted)
        return false;
    sheet.Apply(request);
    return true;
}

bool CViewDialogs::RunReportOptions(CTavopcbView& view, ReportOptions& options)
{
    CDlgReportOptions dlg(view.window());
    // Passed in but not read back, so the caller's solderPaste choice is the same after the
    // dialog.
    dlg.m_solderPaste = options.solderPaste ? 1 : 0;
    dlg.m_fileName = options.path;
    dlg.m_side = options.side;
    dlg.m_comma = options.comma ? 1 : 0;
    dlg.m_smdOnly = options.smdOnly ? 1 : 0;
    dlg.m_mirror = options.mirror ? 1 : 0;
    dlg.m_units = options.units;
    // Called by hand once the members hold the caller's options, and before the dialog is shown.
    dlg.OnInitDialog();
    if (m_runDialog(dlg) != QDialog::Accepted)
        return false;
    options.path = dlg.m_fileName;
    options.side = dlg.m_side;
    options.comma = dlg.m_comma != 0;
    options.smdOnly = dlg.m_smdOnly != 0;
    options.mirror = dlg.m_mirror != 0;
    options.units = dlg.m_units;
    return true;
}

bool CViewDialogs::RunSelectNets(CTavopcbView& view)
{
    CTavopcbDoc* pDoc = view.GetDocument();
    if (!pDoc)
        return false;
    CDlgSelectNets dlg(*pDoc, view.window());
    // The dialog works on the document itself, so the caller gets just the yes or no answer.
    return m_runDialog(dlg) == QDialog::Accepted;
}

bool CViewDialogs::RunTrackWidth(CTavopcbView& view, std::int32_t& width)
{
    CDlgTrackWidth dlg(width, view.window());
    if (m_runDialog(dlg) != QDialog::Accepted)
        return false;
    width = dlg.Width();
    return true;
}

void CViewDialogs::RunDRCProgress(CTavopcbView& view, CDRCProgress& progress)
{
    CDlgDRCProgress dlg(view.window());
    dlg.SetPercent(0);
    dlg.SetErrorCount(0);
    // Percent and error count are zeroed before the dialog is given the run. It holds the run by
    // pointer, and being local it is destroyed before the caller's object can go away.
    dlg.SetProgress(&progress);
    m_runDRCProgress(dlg);
}

bool CViewDialogs::RunCurrentVia(CTavopcbView& view, std::int32_t& diameter, std::int32_t& hole)
{
    CDlgCurrentVia dlg(diameter, hole, view.window());
    if (m_runDialog(dlg) != QDialog::Accepted)
        return false;
    // Diameter and hole are replaced together or not at all, so the caller does not end up with
    // half of a new via.
    diameter = dlg.Diameter();
    hole = dlg.Hole();
    return true;
}

bool CViewDialogs::RunChangeSegment(CTavopcbView& view, std::int32_t& width, std::int32_t& layer,
                                    std::int32_t& flags)
{
    CDlgTrack dlg(QStringLiteral("Track Properties"), view.window());
    dlg.InitValues(layer, width, flags);
    // Without a document the page keeps the layer mask it was constructed with.
    if (const CTavopcbDoc* pDoc = view.GetDocument())
        dlg.Page().m_enabledLayers = pDoc->GetEnabledLayers();
    for (int i = 0; i < kColourCount; ++i)
        dlg.Page().m_colours[i] = view.GetColour(i);
    if (m_run(dlg.Sheet()) != QDialog::Accepted)
        return false;
    const CPageTrack& page = dlg.Page();
    width = page.m_width;
    // The page's marker for differing layers becomes -1 for the caller, who must check for it
    // before using layer as a layer number.
    layer = page.m_layer == CPageTrack::kLayerDiffers ? -1 : page.m_layer;
    flags = page.m_flags;
    return true;
}

bool CViewDialogs::RunRenumberPads(CTavopcbView& view, PadRenumberChoice& choice)
{
    CDlgRenumberPads dlg(view.window());
    dlg.m_startText = choice.start;
    dlg.m_arrangement = choice.radial ? CDlgRenumberPads::kRadial : CDlgRenumberPads::kLinear;
    // The flag is inverted into a choice index: the first axis is 0, the other is 1.
    dlg.m_primaryAxis = choice.primaryIsFirstAxis ? 0 : 1;
    dlg.m_firstOrder =
        choice.primaryDecreasing ? CDlgRenumberPads::kDecreasing : CDlgRenumberPads::kIncreasing;
    dlg.m_secondOrder =
        choice.secondaryDecreasing ? CDlgRenumberPads::kDecreasing : CDlgRenumberPads::kIncreasing;
    dlg.m_startAngle = choice.startAngle;
    dlg.m_alphanumericGrid = choice.alphanumericGrid ? 1 : 0;
    dlg.Load();
    if (m_runDialog(dlg) != QDialog::Accepted)
        return false;
    choice.start = dlg.m_startText;
    choice.radial = dlg.m_arrangement == CDlgRenumberPads::kRadial;
    // Any index but 1 counts as the first axis, so an index of -1 would also give true.
    choice.primaryIsFirstAxis = dlg.m_primaryAxis != 1;
    choice.primaryDecreasing = dlg.m_firstOrder == CDlgRenumberPads::kDecreasing;
    choice.secondaryDecreasing = dlg.m_secondOrder == CDlgRenumberPads::kDecreasing;
    choice.startAngle = dlg.m_startAngle;
    choice.alphanumericGrid = dlg.m_alphanumericGrid != 0;
    return true;
}

bool CViewDialogs::RunHoleSizes(CTavopcbView& view, CHoleSizeList& sizes)
{
    CDlgTools dlg(view.window());
    // The list is edited inside the dialog and assigned back after OK.
    dlg.Sizes() = sizes;
    dlg.InitDialog();
    if (m_runDialog(dlg) != QDialog::Accepted)
        return false;
    sizes = dlg.Sizes();
    return true;
}

bool CViewDialogs::RunOptions(CTavopcbView& view, AppOptionsValues& values)
{
    // The pages are declared before the sheet so that they are destroyed after it; the sheet is
    // given their addresses and must not outlive them.
    CPageAppOptions general;
    CDlgKeys keys;
    CPropertySheet sheet(QStringLiteral("Options"), view.window());
    sheet.AddPage(&general);
    sheet.AddPage(&keys);
    // The page members are set before the sheet runs, since they carry the starting values as well
    // as the results.
    general.m_reopenFiles = values.reopenLastSession ? 1 : 0;
    general.m_placeOnPaste = values.placeOnPaste ? 1 : 0;
    general.m_zoomToFit = values.zoomToFitOnOpen ? 1 : 0;
    general.m_wheelDirection = values.wheelZoomsIn;
    general.m_recentFiles = values.recentFiles;
    keys.m_keys = values.keys;
    if (m_run(sheet) != QDialog::Accepted)
        return false;
    // Only 1 means checked; any other value reads as false.
    values.reopenLastSession = general.m_reopenFiles == 1;
    values.placeOnPaste = general.m_placeOnPaste == 1;
    values.zoomToFitOnOpen = general.m_zoomToFit == 1;
    values.wheelZoomsIn = general.m_wheelDirection;
    values.recentFiles = general.m_recentFiles;
    values.keys = keys.m_keys;
    return true;
}

bool CViewDialogs::RunFindComponent(CTavopcbView& view, QString& id)
{
    const CTavopcbDoc* pDoc = view.GetDocument();
    if (!pDoc)
        return false;
    CDlgFindComponent dlg(*pDoc, view.window());
    // The incoming id is the dialog's starting value, and it is overwritten only on OK.
    dlg.m_id = id;
    dlg.InitDialog();
    if (m_runDialog(dlg) != QDialog::Accepted)
        return false;
    id = dlg.m_id;
    return true;
}

QString CViewDialogs::ExpandPathMacros(const QString& text)
{
    return m_pFoldersHost ? m_pFoldersHost->ExpandPathMacros(text) : text;
}
