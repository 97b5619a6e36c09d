#pragma once
// The window's protocol decoders: the page "Декодеры" with up to four
// decoders and their options, the list of their annotations (a click puts
// marker A on one), the CSV of the annotations, and the strip of their
// bands directly under the diagram, scrolled with it. The strip is there
// only while a decoder is set; the window grows by it then, and without a
// decoder its layout is the one it always had.
//
// The decoders run in the core over the edge index the measurements keep
// for the window's trace, once per trace and per change of a decoder (not
// while a capture records).
#include <QObject>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "acquisition/decoders/decoder.h"
#include "app/widgets/dialogs.h"
#include "display/decoder_band.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace kestrova {

class TIniFile;
class TLabel;
class TMainWindow;
class TAnnotationModel;

class TDecoderPanel : public QObject {
  Q_OBJECT
 public:
  static constexpr int kSlots = 4;

  explicit TDecoderPanel(TMainWindow& window);
  ~TDecoderPanel() override;

  // Hooks of the window.
  // Height of the strip under the diagram: kBandHeight per decoder set.
  int StripHeight() const;
  // Places the strip at y, as wide as the window.
  void PlaceStrip(int y, int width);
  void TraceReplaced();
  // Decodes what needs it and repaints the bands.
  void Refresh();
  // [decoders] decoder1..decoder4 of the settings file.
  void Load(const TIniFile& ini);
  void Save(TIniFile& ini) const;
  // The bands a saved picture takes: none unless BandsInPicture is ticked.
  std::vector<TDecoderBand> PictureBands();

  // Sets slot k (0..3) from NAME:KEY=VALUE,...; an empty text clears it.
  // Throws EDecoderError for a text that is not a decoder.
  void SetDecoder(int k, const std::string& text);
  const std::optional<TDecoderConfig>& Decoder(int k) const { return configs_[size_t(k)]; }
  // The results of the decoders set, in slot order.
  const std::vector<TDecoderResult>& Results();
  // Marker A onto the start of row `row` of the list.
  void ListClicked(int row);
  // Writes the annotations as CSV to `path`; throws as a picture save does.
  void SaveAnnotations(const std::string& path);

  QWidget* TabSheet6;  // page "Декодеры"
  std::array<QComboBox*, kSlots> DecoderName{};
  std::array<QLineEdit*, kSlots> DecoderOptions{};
  TLabel* DecoderStatus;
  QCheckBox* BandsInPicture;
  QPushButton* SaveAnnotationsButton;
  QTableView* AnnotationList;
  QWidget* DecoderStrip;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplySlot(int k);
  void ShowSlot(int k);
  void SaveAnnotationsClick();
  void Decode();
  void StripChanged(int old_height);
  void PaintStrip();
  std::vector<TDecoderBand> Bands();

  TMainWindow& w_;
  std::array<std::optional<TDecoderConfig>, kSlots> configs_;
  std::vector<TDecoderResult> results_;
  bool decoded_ = false;
  TAnnotationModel* model_;
  int base_min_height_;
  TSaveDialogState csv_dialog_;

  friend class TDecoderStrip;
};

}  // namespace kestrova
