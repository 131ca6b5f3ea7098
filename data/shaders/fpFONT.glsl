// Glyphs: the sheet holds coverage (luminance); the colour is the vertex's.
uniform sampler2D uTex;

varying vec2 vTc;
varying vec4 vColor;

void main()
{
    gl_FragColor = vec4(vColor.rgb, vColor.a * texture2D(uTex, vTc).r);
}
