#pragma once

/** The properties the UI-automation server serves for a component. */
enum JSrvr_PropertyID
{
    kJSrvrPropID = 0,      ///< "id": the component's ID text
    kJSrvrPropVisible = 1, ///< "visible": its own visible flag
    kJSrvrPropX = 2,       ///< "x": left edge, relative to the parent
    kJSrvrPropY = 3,       ///< "y": top edge, relative to the parent
    kJSrvrPropWidth = 4,   ///< "width"
    kJSrvrPropHeight = 5,  ///< "height"
    kJSrvrPropState = 6,   ///< "state": served only by widgets that add it
    kJSrvrPropName = 7,    ///< "name": the component's name, else its accessible title (menu items); read only
    kJSrvrNumProperties = 8
};

/** Result codes of the automation operations. */
enum JSrvr_Result
{
    kJSrvrDone = 0,
    kJSrvrCannotSet = 2000,    ///< the property cannot be set with that value
    kJSrvrNotSupported = 2002, ///< the command is not supported or not found
};
