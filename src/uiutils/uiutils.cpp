// Credit footer and screen size.
