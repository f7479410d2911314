#pragma once

#include <string>

#include <QColor>
#include <QPainter>

// Object motifs of the sticker packages, each in its 100 x 100 square.
namespace stickers {

void glassesMotif(QPainter& p, const std::string& style, const QColor& frame);
void mustacheMotif(QPainter& p, int style, const QColor& color);
void bowTieMotif(QPainter& p, const QColor& color, bool dotted);
void topHatMotif(QPainter& p);
void fedoraMotif(QPainter& p);
void beardMotif(QPainter& p, const QColor& color, bool full);
void pipeMotif(QPainter& p);
void headphonesMotif(QPainter& p, const QColor& color);
void cameraMotif(QPainter& p);
void arrowMotif(QPainter& p, const QColor& color);
void triangleMotif(QPainter& p);
void diamondMotif(QPainter& p, const QColor& color);
void anchorMotif(QPainter& p);

void palmMotif(QPainter& p);
void iceCreamMotif(QPainter& p, const QColor& scoop);
void popsicleMotif(QPainter& p, const QColor& color);
void watermelonMotif(QPainter& p);
void beachBallMotif(QPainter& p);
void waveMotif(QPainter& p);
void shellMotif(QPainter& p);
void starfishMotif(QPainter& p);
void cocktailMotif(QPainter& p);
void surfboardMotif(QPainter& p);
void umbrellaMotif(QPainter& p, const QColor& a, const QColor& b);
void pineappleMotif(QPainter& p);

void balloonMotif(QPainter& p, const QColor& color);
void balloonBunchMotif(QPainter& p);
void partyHatMotif(QPainter& p, const QColor& color, const QColor& stripes);
void confettiMotif(QPainter& p);
void giftMotif(QPainter& p, const QColor& box, const QColor& ribbon);
void cakeMotif(QPainter& p);
void cupcakeMotif(QPainter& p);
void champagneMotif(QPainter& p);
void pennantsMotif(QPainter& p);
void discoBallMotif(QPainter& p);
void bowMotif(QPainter& p, const QColor& color);
void popperMotif(QPainter& p);

void rosetteMotif(QPainter& p, const QColor& color, const std::string& text);
void sealMotif(QPainter& p, const QColor& color, const std::string& text);
void roundBadgeMotif(QPainter& p, const QColor& color, const std::string& text);
void shieldMotif(QPainter& p, const QColor& color, const std::string& emblem);
void ribbonBannerMotif(QPainter& p, const QColor& color, const std::string& text);

void speechMotif(QPainter& p, const std::string& style, const QColor& color, const std::string& text);

void envelopeMotif(QPainter& p, bool heartSeal);
void heartArrowMotif(QPainter& p);
void heartBunchMotif(QPainter& p);
void heartBalloonMotif(QPainter& p);
void heartLockMotif(QPainter& p);
void wingedHeartMotif(QPainter& p);
void doubleHeartMotif(QPainter& p);
void ringMotif(QPainter& p);

void rainCloudMotif(QPainter& p, bool storm, bool snow);
void snowflakeMotif(QPainter& p, const QColor& color);
void windMotif(QPainter& p);
void sunCloudMotif(QPainter& p);
void dropMotif(QPainter& p);
void thermometerMotif(QPainter& p, bool hot);
void moonStarsMotif(QPainter& p);
void shootingStarMotif(QPainter& p, const QColor& color);
void constellationMotif(QPainter& p);
void starTrioMotif(QPainter& p, const QColor& a, const QColor& b);

}  // namespace stickers
