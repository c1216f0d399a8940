"""The page's look: one style sheet for the page and every section, with the classes the
sections give their widgets (hint, tile, frame, fruit, basket, ...)."""

# The page's look, served by the demo's own server at /demo.css.
STYLE = b"""
body { font: 15px/1.5 system-ui, sans-serif; margin: 0; color: #222; background: #f6f7f9; }
h1 { margin: 0; font-size: 1.6em; }
h2 { font-size: 1.15em; margin: 0 0 0.5em; }
.page { height: 100vh; box-sizing: border-box; }
.header { background: #24324a; color: #fff; border-radius: 8px; }
.sections { background: #fff; border: 1px solid #dde1e6; border-radius: 8px; }
/* In a short window (a phone held sideways) the index scrolls rather than squeeze its links. */
.sections { overflow-y: auto; }
.sections > * { flex-shrink: 0 !important; }
.sections a { display: block; padding: 0.15em 0.4em; color: #24324a; text-decoration: none; }
.sections a:hover { background: #eef1f5; border-radius: 4px; }
.main { overflow: auto; scroll-behavior: smooth; }
.main > div { background: #fff; border: 1px solid #dde1e6; border-radius: 8px;
              padding: 0.8em 1em; margin: 0 0 1em; min-width: 0; overflow-x: auto; }
.footer { color: #556; }
.header { align-items: center; flex-wrap: wrap; }
.menu-button { display: none; }
input, textarea, select, button { margin: 0.15em 0.3em 0.15em 0; max-width: 100%; }
/* The demo's own look sizes fields by their border box; Bootstrap 2 sizes them by their
   content. :where() keeps these as weak as the element rules above. */
:where(.plain) :is(input, textarea, select, button) { font: inherit; box-sizing: border-box; }
textarea, select[size], select[multiple] { vertical-align: top; }
.choices label { margin-right: 1em; }
.choices input { margin-right: 0.3em; }
/* The page's loading indicator: out of the header's way, at the bottom right. */
.Wt-loading { top: auto !important; bottom: 0.6em; right: 0.6em !important;
              border-radius: 4px; box-shadow: 0 2px 6px rgba(0, 0, 0, 0.2); }
/* Phone-sized windows: one column; the index folds into the header's menu button and opens
   over the sections. The border layout places its regions with inline grid styles, which
   these rules override. */
@media (max-width: 767px) {
  .page { grid-template-columns: minmax(0, 1fr) !important; position: relative; }
  .header, .main, .footer { grid-column: 1 / -1 !important; }
  .header h1 { font-size: 1.3em; }
  .menu-button { display: inline-block; }
  .sections { display: none !important; }
  .sections.open { display: flex !important; position: absolute; inset: 0; z-index: 10;
                   grid-row: 2 !important; grid-column: 1 / -1 !important; overflow: auto;
                   box-shadow: 0 4px 16px rgba(0, 0, 0, 0.2); }
  .main > div { padding: 0.6em 0.7em; }
  .invite { width: auto; }
  .chart { height: auto !important; }
}
.plain button { padding: 0.2em 0.8em; border-radius: 4px; border: 1px solid #8a94a6;
                background: #eef1f5; cursor: pointer; }
.plain button:hover { background: #e1e6ee; }
.header select { width: auto; display: inline-block; margin-left: 0.5em; }
.fruit { display: inline-block; padding: 0.3em 0.8em; margin: 0 0.4em 0.4em 0;
         background: #fff3d6; border: 1px solid #e5c46b; border-radius: 999px; cursor: grab; }
.tip { padding: 0.6em 0.8em; max-width: 20em; }
.basket { min-height: 3em; padding: 0.5em; border: 2px dashed #8a94a6; border-radius: 8px; }
.basket.over { background: #e6f4ea; border-color: #3a3; }
.drop-zone { padding: 1.5em; text-align: center; border: 2px dashed #8a94a6;
             border-radius: 8px; cursor: pointer; color: #556; }
.drop-zone.Wt-dropzone-hover { background: #e6f4ea; border-color: #3a3; }
.long-list { height: 7em; overflow: auto; border: 1px solid #dde1e6; border-radius: 6px;
             padding: 0 0.6em; margin-top: 0.5em; }
.plain .Wt-invalid { border: 1px solid #d33; background: #fff4f4; outline-color: #d33; }
.plain .Wt-valid { border: 1px solid #3a3; }
.hint { color: #667; font-size: 0.9em; }
.invite { width: 28em; }
.landscape { cursor: pointer; border-radius: 6px; overflow: hidden; display: inline-block; }
/* Pictures of a fixed size shrink, keeping their shape, where the window is narrower. */
.landscape, .chart { max-width: 100%; }
.landscape canvas, .chart svg { max-width: 100%; height: auto; }
.frame { border: 1px solid #ccd3dd; border-radius: 6px; background: #fafbfc; }
.bar { background: #e9eef6; border-radius: 4px; }
.tile { background: #dfe8f7; border-radius: 4px; padding: 0.3em 0.5em; }
.map { height: 320px; max-width: 640px; border-radius: 8px; border: 1px solid #dde1e6; }
.map.google { height: 200px; }
.Wt-gmap-nokey { display: flex; align-items: center; justify-content: center; padding: 1em;
                 background: #eef1f5; color: #556; text-align: center; }
.scroll { overflow: auto; }
/* The trip planner's fields sit in a line of text, in every theme. */
.planner input { width: auto; display: inline-block; }
.planner input.time-field { width: 6em; }
.stops { border-collapse: collapse; margin-top: 0.5em; }
.stops td { border-bottom: 1px solid #dde1e6; padding: 0.2em 0.8em 0.2em 0; }
.plain .Wt-calendar { box-shadow: 0 4px 12px rgba(0, 0, 0, 0.15); border-radius: 6px; }
.plain .Wt-calendar button { padding: 0 0.5em; }
.plain .Wt-cal-title { display: inline-block; min-width: 9em; text-align: center; font-weight: 600; }
.plain .Wt-cal-day:not(.Wt-cal-disabled):hover { background: #e1e6ee; }
.plain .Wt-menu:not(.Wt-popupmenu) { list-style: none; display: flex; gap: 0.3em; margin: 0 0 0.5em;
                              padding: 0; border-bottom: 1px solid #dde1e6; }
.plain .Wt-menu:not(.Wt-popupmenu) .nav-link { display: block; padding: 0.25em 0.8em; color: #24324a;
                                        text-decoration: none; border: 1px solid transparent;
                                        border-radius: 4px 4px 0 0; margin-bottom: -1px; }
.plain .Wt-menu:not(.Wt-popupmenu) .nav-link.active { border-color: #dde1e6 #dde1e6 #fff;
                                               background: #fff; font-weight: 600; }
.plain .Wt-menu .nav-link.disabled { color: #aab; pointer-events: none; }
.plain .Wt-closeicon { cursor: pointer; color: #889; margin-left: 0.2em; }
.plain .Wt-closeicon:hover { color: #d33; }
.plain .Wt-menu .nav-item { display: flex; align-items: center; }
.plain .Wt-panel { border: 1px solid #ccd3dd; border-radius: 6px; margin: 0.8em 0; }
.plain .Wt-panel-title { background: #e9eef6; padding: 0.3em 0.6em; font-weight: 600; }
.plain .Wt-panel-title-text { cursor: pointer; }
.plain .Wt-collapse-button { cursor: pointer; display: inline-block; width: 1.2em; }
.plain .Wt-panel-body { padding: 0.5em 0.8em; }
fieldset { border: 1px solid #ccd3dd; border-radius: 6px; }
.Wt-in-place-text { border-bottom: 1px dashed #8a94a6; cursor: pointer; }
.Wt-in-place-empty { color: #889; }
fieldset > * { margin-right: 0.8em; }
"""
