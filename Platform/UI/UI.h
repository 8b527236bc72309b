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
//   bundles and images         Bundle, PropertyList, Image, ImageDecoders, Cache
//   text                       TagMarkupRenderer
//   reactive bindings          Bindings.h (ui::bind::text, hidden, contents, ...)
//
// Pictures (the platform's CGImage) are platform::Image; text, colours and fonts are the
// foundation's AttributedString, Color and Font; screens are platform::screen::Screen.
// Platform/Render draws windows of the kit to PNG.

#include "Platform/UI/Alert.h"
#include "Platform/UI/Appearance.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/BezierPath.h"
#include "Platform/UI/Bindings.h"
#include "Platform/UI/BitmapContext.h"
#include "Platform/UI/Box.h"
#include "Platform/UI/Bundle.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Cache.h"
#include "Platform/UI/ClassRegistry.h"
#include "Platform/UI/ClipView.h"
#include "Platform/UI/CollectionView.h"
#include "Platform/UI/CollectionViewItem.h"
#include "Platform/UI/CollectionViewLayout.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Cursor.h"
#include "Platform/UI/Event.h"
#include "Platform/UI/FatalError.h"
#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageDecoders.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/IndexPath.h"
#include "Platform/UI/Layer.h"
#include "Platform/UI/LayoutConstraint.h"
#include "Platform/UI/Menu.h"
#include "Platform/UI/MenuItem.h"
#include "Platform/UI/Nib.h"
#include "Platform/UI/Outlet.h"
#include "Platform/UI/Path.h"
#include "Platform/UI/PopUpButton.h"
#include "Platform/UI/ProcessInfo.h"
#include "Platform/UI/PropertyList.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/Scroller.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/StatusBar.h"
#include "Platform/UI/StatusItem.h"
#include "Platform/UI/TabView.h"
#include "Platform/UI/TabViewItem.h"
#include "Platform/UI/TagMarkupRenderer.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/TextView.h"
#include "Platform/UI/TrackingArea.h"
#include "Platform/UI/View.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/VisualEffectView.h"
#include "Platform/UI/Window.h"
#include "Platform/UI/WindowController.h"
