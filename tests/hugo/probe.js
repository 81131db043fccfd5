// Added to a copy of the built front page, which hugo_test.sh shows in a frame of the width it
// measures (a headless window is never narrower than 500 pixels): once the page has loaded,
// sends the boxes of the title picture and of the two blocks, and whether the page scrolls
// sideways, to the page of the frame as "key=value;".
addEventListener('load', function () {
  var out = [];
  function box(name, selector) {
    var e = document.querySelector(selector);
    if (!e) { out.push(name + '.missing=1'); return; }
    var r = e.getBoundingClientRect();
    out.push(name + '.left=' + (r.left + scrollX), name + '.top=' + (r.top + scrollY),
             name + '.width=' + r.width, name + '.bottom=' + (r.bottom + scrollY));
  }
  box('titulo', '.pagimar-titulo');
  box('posts', '.pagimar-posts');
  box('perfil', '.pagimar-perfil');
  var root = document.documentElement;
  out.push('sideways=' + Math.max(0, root.scrollWidth - root.clientWidth));
  parent.postMessage(out.join(';') + ';', '*');
});
