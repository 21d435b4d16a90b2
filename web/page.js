// Starts one program of the suite in the canvas: ?program=NAME (GLYFORGE by default),
// ?scale=N for a fixed whole scale of the picture (else the largest that fits).
(function() {
  var programs = ["glyforge", "glidevue", "clocksav", "driftsav", "lifesav", "blanksav", "winddemo"];
  var query = new URLSearchParams(location.search);
  var program = (query.get("program") || "glyforge").toLowerCase();
  if (programs.indexOf(program) < 0) program = "glyforge";
  var canvas = document.getElementById("screen");
  var room = document.getElementById("room");
  var log = document.getElementById("log");
  var status = document.getElementById("status");
  var saved = document.getElementById("saved");
  var say = function(text) { log.textContent += text + "\n"; log.scrollTop = log.scrollHeight; };
  document.querySelectorAll("#programs a").forEach(function(link) {
    if (link.textContent.toLowerCase() === program) link.className = "current";
  });

  // One line above the picture: what runs (as its own title says) and its first keys.
  var intros = {
    glyforge: "GLYFORGE, the Vantorel Font Designer: C creates a font, L loads one, F1 helps.",
    glidevue: "GLIDEVUE shows a text (the README from drive D:): the arrows and PageUp, " +
              "PageDown move, Escape ends.",
    clocksav: "CLOCKSAV, a big clock that jumps about: S changes its size, any other key ends it.",
    driftsav: "DRIFTSAV, drifting and splitting points: any key ends it.",
    lifesav: "LIFESAV, a cellular automaton: any key ends it.",
    blanksav: "BLANKSAV, a blank screen: any key ends it.",
    winddemo: "WINDDEMO, the windowed framework at work: Alt+G greets, Alt+O opens the " +
              "controls, Escape ends.",
  };
  document.getElementById("what").textContent = intros[program];

  // The program's end unwinds it with an ExitStatus, which is no error of the page's.
  var isExit = function(thrown) { return thrown && thrown.name === "ExitStatus"; };
  window.addEventListener("unhandledrejection", function(event) {
    if (isExit(event.reason)) event.preventDefault();
  });
  window.addEventListener("error", function(event) {
    if (isExit(event.error)) event.preventDefault();
  });

  // GLYFORGE opens with a font: the one uploaded or saved last, else the ROM's 8x16 from
  // drive D: (?font=PATH names one, ?font= none).
  var fontKey = "glyforge.font";
  var isFont = function(name) { return /\.(fnt|psf|psfu|psf\.gz|psfu\.gz|bdf)$/i.test(name); };
  var startFont = query.has("font") ? query.get("font")
                                    : localStorage.getItem(fontKey) || "D:\\ROM8X16.PSF";
  var arguments_ = { glidevue: ["D:\\README.TXT"],
                     glyforge: startFont ? [startFont] : [] }[program] || [];
  var uploaded = null;  // the file last uploaded, which is no file to offer for download
  var started = performance.now();
  window.Module = {
    arguments: arguments_,
    examples: ["README.TXT", "ROM8X8.PSF", "ROM8X14.PSF", "ROM8X16.PSF", "ROMFONTS.TXT"],
    pictureScale: parseInt(query.get("scale") || "0", 10) || 0,
    pictureRoom: function() {
      var ratio = window.devicePixelRatio || 1;
      return [room.clientWidth * ratio, room.clientHeight * ratio];
    },
    print: say,
    printErr: say,
    onPicture: function() {
      if (window.firstPictureMs === undefined) {
        window.firstPictureMs = performance.now() - started;
        status.textContent = "";
        canvas.focus();
      }
    },
    onExit: function(code) {
      status.textContent = program.toUpperCase() + " ended (status " + code + "). ";
      var again = document.createElement("a");
      again.href = location.href;
      again.textContent = "Start it again";
      status.appendChild(again);
      window.programEnded = code;
    },
    onFileSaved: function(path) {
      var name = path.substring(path.lastIndexOf("/") + 1);
      if (name.charAt(0) === ".") return;  // a file being saved, not yet in its place
      if (path === uploaded) return;
      if (isFont(name)) localStorage.setItem(fontKey, dosPath(path));
      window.lastSaved = path;
      offerDownload(path, name);
    },
  };

  // "/dos/A/B.FNT" as the programs name it: "C:\A\B.FNT".
  function dosPath(path) {
    return "C:\\" + path.substring("/dos/".length).split("/").join("\\");
  }

  // A file the program saved on C:, offered for download from the browser's storage.
  function offerDownload(path, name) {
    var id = "saved-" + path;
    var link = document.getElementById(id) || document.createElement("a");
    link.id = id;
    link.textContent = "Download " + name;
    link.href = "#";
    link.onclick = function(event) {
      event.preventDefault();
      var bytes = Module.FS.readFile(path);
      var url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
      var a = document.createElement("a");
      a.href = url;
      a.download = name;
      a.click();
      setTimeout(function() { URL.revokeObjectURL(url); }, 1000);
    };
    if (!link.parentNode) saved.appendChild(link);
  }

  // An uploaded font is the one GLYFORGE opens from now on; opening it now starts GLYFORGE
  // again, which the user asks for with a click, so no unsaved work goes unasked.
  function offerFont(name) {
    localStorage.setItem(fontKey, "C:\\" + name);
    var open = document.createElement("a");
    open.href = "?program=glyforge&font=" + encodeURIComponent("C:\\" + name);
    open.textContent = "Open " + name + " in GLYFORGE";
    status.textContent = "";
    status.appendChild(open);
  }

  // The user's own file into drive C:, where the designer's Load finds it.
  document.getElementById("upload").addEventListener("change", function(event) {
    var file = event.target.files[0];
    if (!file) return;
    file.arrayBuffer().then(function(bytes) {
      uploaded = "/dos/" + file.name;
      Module.FS.writeFile(uploaded, new Uint8Array(bytes));
      Module.syncDriveC();
      say("uploaded " + file.name + " to C:\\" + file.name);
      if (isFont(file.name)) offerFont(file.name);
      canvas.focus();
    });
    event.target.value = "";
  });

  // The keyboard belongs to the program: a click anywhere but on the page's own controls
  // gives it back, and while it is elsewhere a hint says so.
  var hint = document.getElementById("hint");
  var showHint = function() { hint.hidden = document.activeElement === canvas; };
  canvas.addEventListener("focus", showHint);
  canvas.addEventListener("blur", showHint);
  canvas.addEventListener("mousedown", function() { canvas.focus(); });
  document.addEventListener("click", function(event) {
    if (!event.target.closest("a, button, input, label, select, textarea")) canvas.focus();
  });
  status.textContent = "starting " + program.toUpperCase() + " ...";
  var script = document.createElement("script");
  script.src = program + ".js";
  script.onerror = function() { status.textContent = program + ".js could not be loaded"; };
  document.body.appendChild(script);
})();
