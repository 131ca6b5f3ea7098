// Texture times vertex colour.
uniform sampler2D uTex;

varying vec2 vTc;
varying vec4 vColor;

void main()
{
    gl_FragColor = texture2D(uTex, vTc) * vColor;
}
