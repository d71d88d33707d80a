/*
 * Numbers the commands in two unbroken runs, 8192 to 8200 for the pages and 8202 to 8210 for the
 * refresh and the focus moves; 8201 is not assigned.
 */
#pragma once

/** The navigation commands of a rack window: the pages, a refresh and the keyboard-focus moves. */
enum Rack_CommandID
{
    kRackCommandPlugInEdit = 8192,
    kRackCommandAssignPlugIn = 8193,
    kRackCommandPlugInPresets = 8194,
    kRackCommandChannelStripEdit = 8195,
    kRackCommandChannelStripPresets = 8196,
    kRackCommandChannelSettings = 8197,
    kRackCommandOverview = 8198,
    kRackCommandShowSettings = 8199,
    kRackCommandShowSnapshots = 8200,
    kRackCommandRefreshDisplay = 8202,
    kRackCommandChannelGroupFocus = 8203,
    kRackCommandChannelSelectFocus = 8204,
    kRackCommandChannelFocus = 8205,
    kRackCommandAssignCategoryFocus = 8206,
    kRackCommandAssignPlugInFocus = 8207,
    kRackCommandPresetsFocus = 8208,
    kRackCommandSnapshotFoldersFocus = 8209,
    kRackCommandSnapshotFilesFocus = 8210,

    /* Aliases for the start of each group, from which an offset can be taken: kRackCommandOverview
       is 8198 - 8192 = 6, and kRackCommandChannelFocus is 8205 - 8203 = 2. */
    kRackCommandFirstPage = kRackCommandPlugInEdit,
    kRackCommandFirstFocus = kRackCommandChannelGroupFocus,
};
