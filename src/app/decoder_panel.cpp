/*
 * Runs protocol decoders over the recorded trace and shows what they find as a table, as bands
 * under the diagram and as a CSV file. Each slot holds an optional configuration, set by the
 * user's edits or from the settings, and both ways go through SetDecoder. A change of slot or
 * trace only drops the old results; the next call of Results decodes again, unless a capture is
 * running. The table model and the bands point into results_ without copying, so the model has to
 * be detached or reset whenever that vector changes.
 */
#include "app/decoder_panel.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "acquisition/decoders/annotation_text.h"
#include "app/main_window.h"
#include "app/measure_panel.h"
#include "app/widgets/error_report.h"
#include "display/diagram_palette.h"
#include "display/time_text.h"
#include "export/decoder_picture.h"
#include "platform/ini_file.h"

namespace kestrova {

namespace {

QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string Utf8(const QString& s) { return s.toUtf8().toStdString(); }

constexpr const char* kSection = "decoders";
// Slots count from 0 in the code and from 1 in the settings: slot 0 is stored as "decoder1".
std::string SlotKey(int k) { return "decoder" + std::to_string(k + 1); }

QString TimeText(double us) { return FromUtf8(FloatToStr(Extended(us))); }

}  // namespace

// The annotations of every decoder set, one row each, decoder after decoder;
// rows are made as the view asks for them.
class TAnnotationModel : public QAbstractTableModel {
 public:
  explicit TAnnotationModel(QObject* parent) : QAbstractTableModel(parent) {}

  // Keeps the pointer, not a copy, so the vector must outlive its use here and a change to it
  // needs another call. first_ holds the row at which each decoder begins: with 3, 0 and 2
  // annotations it is 0, 3, 3 and rows_ is 5.
  void SetResults(const std::vector<TDecoderResult>* results) {
    beginResetModel();
    results_ = results;
    first_.clear();
    size_t n = 0;
    if (results_)
      for (const auto& r : *results_) {
        first_.push_back(n);
        n += r.Annotations.size();
      }
    rows_ = n;
    endResetModel();
  }
  // The decoder and annotation of a row.
  std::pair<const TDecoderResult*, const TAnnotation*> At(int row) const {
    if (!results_ || row < 0 || size_t(row) >= rows_) return {nullptr, nullptr};
    // Takes the last decoder that begins at or before the row, which passes over decoders without
    // annotations: with first_ = 0, 3, 3, row 3 gives upper_bound 3, less 1 is decoder 2, and its
    // annotation 3 - 3 = 0.
    const size_t d = size_t(std::upper_bound(first_.begin(), first_.end(), size_t(row)) - first_.begin()) - 1;
    const TDecoderResult& r = (*results_)[d];
    return {&r, &r.Annotations[size_t(row) - first_[d]]};
  }

  int rowCount(const QModelIndex& parent) const override {
    // A valid parent means the children of a cell, and a flat table has none. Qt counts rows in
    // int, so a larger total is cut to INT_MAX.
    return parent.isValid() ? 0 : int(std::min<size_t>(rows_, INT_MAX));
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 6; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole) return {};
    const auto [r, a] = At(index.row());
    if (!a) return {};
    switch (index.column()) {
      case 0: return FromUtf8(r->Config.Name);
      case 1: return TimeText(a->StartUs);
      case 2: return TimeText(a->EndUs);
      case 3: return QString::fromLatin1(AnnotationTypeName(a->Type));
      case 4: return FromUtf8(AnnotationValueText(*a));
      default: return FromUtf8(AnnotationErrorsText(*a));
    }
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
      case 0: return TDecoderPanel::tr("Декодер");
      case 1: return TDecoderPanel::tr("Начало, мкс");
      case 2: return TDecoderPanel::tr("Конец, мкс");
      case 3: return TDecoderPanel::tr("Тип");
      case 4: return TDecoderPanel::tr("Значение");
      default: return TDecoderPanel::tr("Ошибки");
    }
  }

 private:
  const std::vector<TDecoderResult>* results_ = nullptr;
  std::vector<size_t> first_;
  size_t rows_ = 0;
};

// The strip of bands under the diagram: the columns the diagram shows.
class TDecoderStrip : public QWidget {
 public:
  TDecoderStrip(TDecoderPanel& panel, QWidget* parent) : QWidget(parent), panel_(panel) {}

 protected:
  void paintEvent(QPaintEvent*) override { Guarded([this] { panel_.PaintStrip(); }); }

 private:
  TDecoderPanel& panel_;
};

// The window's PageControl, Image and ScrollBox1 must exist by now, as the panel adds its page to
// the first and hooks into the other two.
TDecoderPanel::TDecoderPanel(TMainWindow& window) : QObject(&window), w_(window) {
  // Taken before any band is shown; StripChanged adds the strip's height to this value, so
  // repeated changes do not pile up.
  base_min_height_ = w_.minimumHeight();
  TabSheet6 = new QWidget;
  TabSheet6->setObjectName(QStringLiteral("TabSheet6"));
  w_.PageControl->addTab(TabSheet6, tr("Декодеры"));
  auto* page = new QHBoxLayout(TabSheet6);
  page->setContentsMargins(4, 4, 4, 4);
  auto* left = new QVBoxLayout;
  auto* grid = new QGridLayout;
  grid->setSpacing(2);
  for (int k = 0; k < kSlots; ++k) {
    auto* name = new QComboBox(TabSheet6);
    name->setObjectName(QStringLiteral("DecoderName%1").arg(k + 1));
    // Item 0 stands for an empty slot; ShowSlot and ApplySlot both count on that position.
    name->addItem(QStringLiteral("—"));
    for (const std::string& n : DecoderNames()) name->addItem(FromUtf8(n));
    name->setToolTip(tr("Декодер протокола"));
    auto* options = new QLineEdit(TabSheet6);
    options->setObjectName(QStringLiteral("DecoderOptions%1").arg(k + 1));
    options->setToolTip(tr("Параметры декодера: КЛЮЧ=ЗНАЧЕНИЕ через запятую, например line=RI,baud=9600"));
    // activated and editingFinished come from the user's actions only, not from setCurrentIndex or
    // setText, so ShowSlot can fill the fields without starting ApplySlot again.
    connect(name, &QComboBox::activated, this, [this, k] { Guarded([&] { ApplySlot(k); }); });
    connect(options, &QLineEdit::editingFinished, this, [this, k] { Guarded([&] { ApplySlot(k); }); });
    grid->addWidget(name, k, 0);
    grid->addWidget(options, k, 1);
    DecoderName[size_t(k)] = name;
    DecoderOptions[size_t(k)] = options;
  }
  left->addLayout(grid);
  auto* bottom = new QHBoxLayout;
  BandsInPicture = new QCheckBox(tr("На сохраняемом рисунке"), TabSheet6);
  BandsInPicture->setObjectName(QStringLiteral("BandsInPicture"));
  BandsInPicture->setToolTip(tr("Сохранять рисунок вместе с полосами декодеров под диаграммой"));
  SaveAnnotationsButton = new QPushButton(tr("Отметки в CSV..."), TabSheet6);
  SaveAnnotationsButton->setObjectName(QStringLiteral("SaveAnnotationsButton"));
  SaveAnnotationsButton->setToolTip(tr("Сохранить отметки декодеров в файл CSV"));
  connect(SaveAnnotationsButton, &QPushButton::clicked, this, [this] { Guarded([&] { SaveAnnotationsClick(); }); });
  bottom->addWidget(BandsInPicture);
  bottom->addWidget(SaveAnnotationsButton);
  left->addLayout(bottom);
  DecoderStatus = new TLabel(QString(), TabSheet6);
  DecoderStatus->setObjectName(QStringLiteral("DecoderStatus"));
  DecoderStatus->setWordWrap(true);
  left->addWidget(DecoderStatus);
  left->addStretch();
  page->addLayout(left, 1);

  model_ = new TAnnotationModel(this);
  AnnotationList = new QTableView(TabSheet6);
  AnnotationList->setObjectName(QStringLiteral("AnnotationList"));
  AnnotationList->setModel(model_);
  AnnotationList->setSelectionBehavior(QAbstractItemView::SelectRows);
  AnnotationList->setSelectionMode(QAbstractItemView::SingleSelection);
  AnnotationList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // With a fixed height the view need not measure rows, which matters as a long trace can give
  // very many.
  AnnotationList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  AnnotationList->verticalHeader()->setDefaultSectionSize(16);
  AnnotationList->verticalHeader()->hide();
  AnnotationList->horizontalHeader()->setDefaultSectionSize(72);
  AnnotationList->horizontalHeader()->setStretchLastSection(true);
  AnnotationList->setToolTip(tr("Отметки декодеров; щелчок ставит маркер A на начало отметки"));
  connect(AnnotationList, &QTableView::clicked, this,
          [this](const QModelIndex& i) { Guarded([&] { ListClicked(i.row()); }); });
  page->addWidget(AnnotationList, 1);

  // A child of the window and not of the tab page, so the bands stay visible whichever tab is
  // open.
  DecoderStrip = new TDecoderStrip(*this, &w_);
  DecoderStrip->setObjectName(QStringLiteral("DecoderStrip"));
  DecoderStrip->hide();
  // Every repaint of the diagram (a scroll, a redraw) repaints the bands.
  w_.Image->installEventFilter(this);
  connect(w_.ScrollBox1->horizontalScrollBar(), &QScrollBar::valueChanged, DecoderStrip,
          [this] { DecoderStrip->update(); });
}

TDecoderPanel::~TDecoderPanel() {
  if (w_.Image) w_.Image->removeEventFilter(this);
}

// Only looks on: the event goes to the diagram as usual. update() merely queues a repaint of the
// strip, so several diagram paints in a row can end in one.
bool TDecoderPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == w_.Image && event->type() == QEvent::Paint && DecoderStrip->isVisible()) DecoderStrip->update();
  return QObject::eventFilter(watched, event);
}

int TDecoderPanel::StripHeight() const {
  return int(std::count_if(configs_.begin(), configs_.end(), [](const auto& c) { return c.has_value(); })) *
         kBandHeight;
}

void TDecoderPanel::PlaceStrip(int y, int width) {
  const int h = StripHeight();
  DecoderStrip->setGeometry(0, y, width, h);
  DecoderStrip->setVisible(h > 0);
}

// Nothing is decoded here; the next call of Results does it, so a trace replaced several times
// costs no needless runs.
void TDecoderPanel::TraceReplaced() {
  results_.clear();
  decoded_ = false;
  model_->SetResults(nullptr);
}

// During a capture this returns what is there, which is nothing once the trace or a slot has
// changed. The reference is to the member itself, so its contents change with the next decoding.
const std::vector<TDecoderResult>& TDecoderPanel::Results() {
  if (!decoded_ && !w_.Capturing()) Decode();
  return results_;
}

// The model lets go of results_ before the vector is emptied, as its rows point into it. Empty
// slots leave no gap: results stand in slot order, one per filled slot, and Bands counts on this.
// decoded_ is set only after every decoder has finished, so an exception leaves the next call to
// try again.
void TDecoderPanel::Decode() {
  model_->SetResults(nullptr);
  results_.clear();
  const TEdgeIndex& index = w_.Measure()->Index();
  for (const auto& c : configs_)
    if (c) results_.push_back(kestrova::Decode(*c, index));
  decoded_ = true;
  model_->SetResults(&results_);
}

// Results is called for its effect: it decodes if needed and so fills the table.
void TDecoderPanel::Refresh() {
  Results();
  DecoderStrip->update();
}

// Pairs each filled slot with its result: with slots 0 and 2 filled, i is 0 and then 1, matching
// results 0 and 1. While there are no results the pointer is null and the band carries its label
// alone. The pointers hold only until results_ changes.
std::vector<TDecoderBand> TDecoderPanel::Bands() {
  std::vector<TDecoderBand> bands;
  const std::vector<TDecoderResult>& results = Results();
  size_t i = 0;
  for (const auto& c : configs_) {
    if (!c) continue;
    bands.push_back({i < results.size() ? &results[i] : nullptr, BandLabel(*c)});
    ++i;
  }
  return bands;
}

std::vector<TDecoderBand> TDecoderPanel::PictureBands() {
  if (!BandsInPicture->isChecked()) return {};
  return Bands();
}

// The band painter writes palette indices straight into the image's rows, hence the 8-bit indexed
// format with the diagram's palette as its colour table.
void TDecoderPanel::PaintStrip() {
  const int w = DecoderStrip->width(), h = DecoderStrip->height();
  if (w <= 0 || h <= 0) return;
  QImage image(w, h, QImage::Format_Indexed8);
  QList<QRgb> table(256);
  for (int i = 0; i < 256; ++i) {
    const TColor c = DiagramPalette()[size_t(i)];
    table[i] = qRgb(ColorR(c), ColorG(c), ColorB(c));
  }
  image.setColorTable(table);
  image.fill(kIdxWhite);
  float scale = 0;
  try {
    scale = DisplayScale(w_.PixPmsSpin->Value(), w_.PixPmsDiv->Value());
  } catch (const EMathError&) {
    scale = 0;  // a divisor being typed as 0: the bands show no annotation
  }
  // The columns the diagram shows, those beyond its end left white.
  const int64_t offset = w_.ScrollBox1->ScrollOffset();
  // With a diagram 1000 columns wide scrolled to 700 and a strip of 500, only 300 columns are
  // painted. An offset past the end gives 0, and no band is painted.
  const int64_t visible = std::clamp<int64_t>(w_.ScrollBox1->DiagramWidth() - offset, 0, w);
  const std::vector<TDecoderBand> bands = Bands();
  for (size_t b = 0; b < bands.size() && int(b) * kBandHeight < h; ++b)
    if (visible > 0)
      PaintDecoderBand(bands[b], scale, offset, int32_t(visible), image.scanLine(int(b) * kBandHeight),
                       image.bytesPerLine());
  QPainter(DecoderStrip).drawImage(0, 0, image);
}

// Splits the configuration's text at the first colon, so any later colon stays in the options. It
// shows the stored form, which may differ from what the user typed.
void TDecoderPanel::ShowSlot(int k) {
  const auto& c = configs_[size_t(k)];
  DecoderName[size_t(k)]->setCurrentIndex(c ? DecoderName[size_t(k)]->findText(FromUtf8(c->Name)) : 0);
  const std::string text = c ? c->Text() : std::string();
  const size_t colon = text.find(':');
  DecoderOptions[size_t(k)]->setText(colon == std::string::npos ? QString() : FromUtf8(text.substr(colon + 1)));
}

// Parsing comes first because it may throw: until then nothing has changed, and the slot keeps its
// old decoder. An empty text empties the slot. All slots are decoded again, not just this one. k
// must be a valid slot, as it is not checked.
void TDecoderPanel::SetDecoder(int k, const std::string& text) {
  std::optional<TDecoderConfig> c;
  if (!text.empty()) c = ParseDecoder(text);
  const int old_height = StripHeight();
  configs_[size_t(k)] = std::move(c);
  ShowSlot(k);
  results_.clear();
  decoded_ = false;
  model_->SetResults(nullptr);
  StripChanged(old_height);
  Refresh();
}

// Builds the text that SetDecoder parses: the name, then a colon and the options if there are any,
// such as "NAME:line=RI,baud=9600". With item 0 chosen the text stays empty whatever the options
// say, and ShowSlot then clears them.
void TDecoderPanel::ApplySlot(int k) {
  const int item = DecoderName[size_t(k)]->currentIndex();
  std::string text;
  if (item > 0) {
    text = Utf8(DecoderName[size_t(k)]->currentText());
    const std::string options = Utf8(DecoderOptions[size_t(k)]->text().trimmed());
    if (!options.empty()) text += ":" + options;
  }
  try {
    SetDecoder(k, text);
    DecoderStatus->SetCaption(QString());
  } catch (const EDecoderError& e) {
    // The slot keeps what it had; the text stays for the user to mend.
    DecoderStatus->SetCaption(FromUtf8(e.what()));
  }
}

void TDecoderPanel::StripChanged(int old_height) {
  const int h = StripHeight();
  if (h == old_height) return;
  // Worked out before the minimum height is raised, since that alone can already enlarge the
  // window and the growth would then count twice. A window 600 high whose strip goes from 0 to 40
  // gets 640.
  const int target = w_.height() + h - old_height;
  w_.setMinimumHeight(base_min_height_ + h);
  if (!w_.isMaximized() && !w_.isFullScreen()) w_.resize(w_.width(), target);
  // Called directly because a maximized or full-screen window is not resized here, yet its parts
  // still have to make room for the strip.
  w_.LayoutClient();
}

void TDecoderPanel::ListClicked(int row) {
  const auto [r, a] = model_->At(row);
  if (!a) return;
  // Clamped before rounding, so that the conversion to a 32-bit position cannot overflow. A start
  // at 2.5 µs goes to position 2 and one at 3.5 to 4, as halves round to even.
  const Extended t = std::clamp<Extended>(Extended(a->StartUs), INT32_MIN, INT32_MAX);
  w_.TrackBar1->SetPosition(int32_t(RoundHalfEven(t)));
}

// Going through Results decodes first if that is still to be done, so the file does not depend on
// the strip or the table having been shown.
void TDecoderPanel::SaveAnnotations(const std::string& path) { SaveAnnotationsCsv(Results(), path); }

void TDecoderPanel::SaveAnnotationsClick() {
  csv_dialog_.Filter = QStringLiteral("CSV (*.csv)|*.csv");
  if (!w_.Dialogs().ExecuteSaveDialog(csv_dialog_)) return;
  std::string name = Utf8(csv_dialog_.FileName);
  if (!HasExtension(name)) name += ".csv";
  // csv_dialog_ is a member, so the name, now with its extension, is still there when the dialog
  // is next opened.
  csv_dialog_.FileName = FromUtf8(name);
  SaveAnnotations(name);
}

// Each slot is handled on its own: an entry that does not parse leaves its message in the status
// line and the remaining slots are still loaded. An empty or absent key leaves its slot untouched.
void TDecoderPanel::Load(const TIniFile& ini) {
  for (int k = 0; k < kSlots; ++k) {
    const std::string text = ini.ReadString(kSection, SlotKey(k), "");
    if (text.empty()) continue;
    try {
      SetDecoder(k, text);
    } catch (const EDecoderError& e) {
      DecoderStatus->SetCaption(FromUtf8(e.what()));  // the slot stays empty
    }
  }
}

void TDecoderPanel::Save(TIniFile& ini) const {
  // Written only where it tells something, so a file of a program that never
  // had a decoder keeps the keys it always had.
  for (int k = 0; k < kSlots; ++k) {
    const auto& c = configs_[size_t(k)];
    // A key left from a decoder that has since been removed is overwritten with an empty text,
    // which Load skips; otherwise the decoder would return at the next start.
    if (c) ini.WriteString(kSection, SlotKey(k), c->Text());
    else if (!ini.ReadString(kSection, SlotKey(k), "").empty()) ini.WriteString(kSection, SlotKey(k), "");
  }
}

}  // namespace kestrova
