/*
 * Hands out node numbers from a static counter and checks array lengths before the assignment, so
 * a refused copy leaves its target unchanged.
 */
#include "discrete/CDiscreteNode.h"

#include "journal/MorvErr.h"

int CDiscreteNode::m_nNODE = 0;

CDiscreteNode::CDiscreteNode(int parent) : m_nNode(m_nNODE++), m_nParent(parent) {}

void CDiscreteNode::Copy(const CDiscreteNode& other) {
  if (other.m_vdX.size() != other.m_vdXL.size())
    throw CMorvErr(__FILE__, __LINE__, "nS1 == nS2");
  if (other.m_vdXL.size() != other.m_vdXU.size())
    throw CMorvErr(__FILE__, __LINE__, "nS2 == nS3");
  *this = other;
}
