#pragma once

#include "core/uAncestorForMDIChild.h"

// Base of the windows that drive one scale: the main window finds the open window of a
// scale by its id.
class TFormAncestorForScale : public TFormAncestorForMDIChild
{
    Q_OBJECT
public:
    explicit TFormAncestorForScale(QWidget *parent = nullptr) : TFormAncestorForMDIChild(parent) {}
    virtual int GetScaleId() const = 0;
    // Scale windows hold no list that other windows change.
    void NotifyDataChanged(TChildWindowId) override {}
};
