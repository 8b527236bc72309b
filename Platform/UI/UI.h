#pragma once

// The headless UI kit, in one include. It models the platform's toolkit under the toolkit's own
// names without their prefix, in namespace platform::ui:
//
//   application and delegate   Application, ApplicationDelegate, ProcessInfo
//   windows                    Window, WindowDelegate, WindowController
//   view controllers           ViewController, CollectionViewItem, TabViewItem
//   views and layers           View, Layer, LayoutConstraint, TrackingArea, Cursor, Appearance
//   drawing                    GraphicsContext (recorded commands), BezierPath, Path, BitmapContext
//   controls                   Control, TextField (+ TextFieldDelegate), TextView, Button (checkboxes,
//                              radio buttons), PopUpButton, Slider, ImageView, Box, VisualEffectView
//   containers                 TabView, ScrollView, ClipView, Scroller, CollectionView (+ data source,
//                              delegate, CollectionViewLayout)
//   menus                      Menu, MenuItem, MenuItemValidation, StatusBar, StatusItem
//   alerts                     Alert (answered by a script)
//   events                     Event, local monitors on Application
//   interface files            Nib, NibLoader, ClassRegistry, Outlet, Coder
//   images                     Image, ImageDecoders
//   text                       TagMarkupRenderer
//   reactive bindings          Bindings.h (ui::bind::text, hidden, contents, ...)
//
// The files are grouped by role: Windows (application, windows, controllers, events), Views,
// Controls (with menus and the status bar), CollectionViews, Text, Images (with drawing) and
// Resources (interface files and the object model). Bundles, property lists and the cache are the
// foundation's (Platform/Foundation).
//
// Pictures (the platform's CGImage) are platform::Bitmap; text, colours and fonts are the
// foundation's AttributedString, Color and Font; screens are platform::screen::Screen.
// Platform/Render draws windows of the kit to PNG.

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Cache.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/UI/CollectionViews/CollectionView.h"
#include "Platform/UI/CollectionViews/CollectionViewItem.h"
#include "Platform/UI/CollectionViews/CollectionViewLayout.h"
#include "Platform/UI/CollectionViews/IndexPath.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/Control.h"
#include "Platform/UI/Controls/Menu.h"
#include "Platform/UI/Controls/MenuItem.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Controls/Slider.h"
#include "Platform/UI/Controls/StatusBar.h"
#include "Platform/UI/Controls/StatusItem.h"
#include "Platform/UI/Images/BezierPath.h"
#include "Platform/UI/Images/BitmapContext.h"
#include "Platform/UI/Images/GraphicsContext.h"
#include "Platform/UI/Images/Image.h"
#include "Platform/UI/Images/ImageDecoders.h"
#include "Platform/UI/Images/ImageView.h"
#include "Platform/UI/Images/Path.h"
#include "Platform/UI/Resources/Bindings.h"
#include "Platform/UI/Resources/ClassRegistry.h"
#include "Platform/UI/Resources/Nib.h"
#include "Platform/UI/Resources/Outlet.h"
#include "Platform/UI/Text/TagMarkupRenderer.h"
#include "Platform/UI/Text/TextField.h"
#include "Platform/UI/Text/TextView.h"
#include "Platform/UI/Views/Appearance.h"
#include "Platform/UI/Views/Box.h"
#include "Platform/UI/Views/ClipView.h"
#include "Platform/UI/Views/Layer.h"
#include "Platform/UI/Views/LayoutConstraint.h"
#include "Platform/UI/Views/ScrollView.h"
#include "Platform/UI/Views/Scroller.h"
#include "Platform/UI/Views/TabView.h"
#include "Platform/UI/Views/TabViewItem.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Views/VisualEffectView.h"
#include "Platform/UI/Windows/Alert.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/Windows/Cursor.h"
#include "Platform/UI/Windows/Event.h"
#include "Platform/UI/Windows/ProcessInfo.h"
#include "Platform/UI/Windows/TrackingArea.h"
#include "Platform/UI/Windows/ViewController.h"
#include "Platform/UI/Windows/Window.h"
#include "Platform/UI/Windows/WindowController.h"
