#pragma once
// Names of the main window's menu items: each menu's enumeration indexes its action array, so that a command
// handler, its enabling in UpdateMenus and its tests name the same item. Gaps in the numbers are separators.
// Use them with the mdiMain accessors and handlers: main->fileItem(FileItem::Save),
// mnuViewItem_Click(ViewItem::Results).

namespace FileItem {
enum Index : int {
    New = 0,
    Open = 1,
    OpenExample = 2,
    Save = 4,
    SaveAs = 5,
    SaveDefaults = 6,
    SaveWorkspace = 7, // checkable: the workspace is kept at exit and restored at start-up
    Print = 9,
    PrintCurrent = 10,
    Exit = 12,
    Count = 13
};
}

namespace EditItem {
enum Index : int {
    InsertRow = 0,
    DeleteRows = 1,
    UndoDeleteRows = 2,
    CopyTable = 4,
    PasteTable = 5,
    ClearTable = 6,
    Count = 7
};
}

// Edit / Copy Table: the text form of the copied table.
namespace CopytoItem {
enum Index : int { Ascii = 0, MsWord = 1, Count = 2 };
}

// The grid pop-up of the table windows.
namespace PopupItem {
enum Index : int { CutCells = 0, CopyCells = 1, PasteCells = 2, Undo = 4, Count = 5 };
}

// View: items 0 to 6 are checkable and carry a tick while their window is open.
namespace ViewItem {
enum Index : int {
    Elements = 0,
    Intensity = 1,
    IMFPs = 2,   // IMFP & Contamination, or the model IMFPs of a structure model
    Results = 3, // Composition, or the model results of a structure model
    Chart = 4,
    Model = 5,
    ModelLayout = 6,
    Parameters = 8,
    Notes = 9,
    Count = 10
};
}

namespace ToolsItem {
enum Index : int {
    LibraryLookup = 0,
    Model = 2, // the Tools / Model sub-menu
    Simulation = 3,
    DepthScale = 4,
    SplitIntensity = 5,
    DataWizard = 7, // checkable
    Count = 8
};
}

// Tools / Model.
namespace ToolsModelItem {
enum Index : int {
    TestModel = 0,
    MarkUnusedIMFPs = 1,
    MolecularWeight = 2,
    ValenceElectrons = 3,
    CalculateIMFPs = 4,
    Count = 5
};
}

namespace WindowItem {
enum Index : int { Cascade = 0, TileHorizontally = 1, TileVertically = 2, Home = 3, Count = 4 };
}

namespace HelpItem {
enum Index : int { Topics = 0, ContextHelp = 1, WhatsThis = 2, About = 4, Count = 5 };
}

// The pop-ups of the Composition window (PopUpResult) and of the model results window (PopUpModRes).
namespace ResultItem {
enum Index : int { Omit = 0, Visible = 1, ResetAll = 3, Count = 4 };
}
